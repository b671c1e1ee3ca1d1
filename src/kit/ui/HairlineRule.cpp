#include "kit/ui/HairlineRule.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QPainter>

namespace kivo {

HairlineRule::HairlineRule(QWidget *parent, Qt::Orientation orientation) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    Theme::hideFromAccessibility(this);
}

void HairlineRule::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Kivo::hairline);
}

} // namespace kivo
