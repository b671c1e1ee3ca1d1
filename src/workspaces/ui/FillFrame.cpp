/*
 * Each state setter stores its value and schedules a repaint, and the paint handler draws the
 * fill, then the outline, then the bottom line.
 */
#include "workspaces/ui/FillFrame.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

FillFrame::FillFrame(QWidget *parent) : QWidget(parent)
{}

void FillFrame::setFill(std::optional<QColor> fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void FillFrame::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FillFrame::setOutline(std::optional<QColor> outline)
{
    if (outline == m_outline)
        return;
    m_outline = outline;
    update();
}

void FillFrame::setBottomLine(std::optional<QColor> line)
{
    m_bottomLine = line;
    update();
}

void FillFrame::paintEvent(QPaintEvent *)
{
    if (!m_fill && !m_outline && !m_bottomLine)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a unit so the 1-wide outline is centred on the edge pixels: a 170 by 30 frame
    // strokes from 0.5 to 169.5, and its full width stays inside.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, m_radius, m_radius);
    if (m_fill)
        painter.fillPath(shape, *m_fill);
    if (m_outline) {
        painter.setPen(QPen(*m_outline, 1));
        painter.drawPath(shape);
    }
    if (m_bottomLine)
        painter.fillRect(QRect(0, height() - 1, width(), 1), *m_bottomLine);
}

} // namespace kivo
