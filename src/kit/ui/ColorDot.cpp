/*
 * Paints an antialiased ellipse over the widget's fixed square; setColor() stores the colour and
 * schedules the repaint in which paintEvent() reads it.
 */
#include "kit/ui/ColorDot.h"

#include "kit/ui/Theme.h"

#include <QPainter>

namespace kivo {

ColorDot::ColorDot(int diameter, const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFixedSize(diameter, diameter);
    Theme::hideFromAccessibility(this);
}

void ColorDot::setColor(const QColor &color)
{
    // An unchanged colour costs no repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace kivo
