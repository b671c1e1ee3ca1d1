/*
 * Paints the optional hairline inside the row's own top pixel line, so it takes no layout space.
 */
#include "home/ui/RuledRow.h"

#include "kit/ui/Kivo.h"

#include <QPainter>

namespace kivo {

RuledRow::RuledRow(bool ruled, QWidget *parent) : QWidget(parent), m_ruled(ruled)
{}

void RuledRow::paintEvent(QPaintEvent *)
{
    if (m_ruled)
        QPainter(this).fillRect(QRect(0, 0, width(), 1), Kivo::hairline);
}

} // namespace kivo
