/*
 * Draws a line one pixel high across the width its layout gives it, by filling the whole widget.
 */
#include "ads/ui/HairlineRule.h"

#include "kit/ui/Kivo.h"

#include <QPainter>

namespace kivo {

HairlineRule::HairlineRule(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HairlineRule::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Kivo::hairline);
}

} // namespace kivo
