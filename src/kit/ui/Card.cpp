#include "kit/ui/Card.h"

#include "kit/ui/Kivo.h"

#include <QPainter>

namespace kivo {

Card::Card(qreal radius, bool bordered, QWidget *parent) : QWidget(parent), m_radius(radius), m_bordered(bordered)
{}

void Card::paint(QPainter &painter, const QRectF &rect, qreal radius, bool bordered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(bordered ? QPen(Kivo::hairline, 1) : Qt::NoPen);
    painter.setBrush(Kivo::surface1);
    // The edge is a 1-point stroke centred half a point inside the widget's bounds.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_radius, m_bordered);
}

} // namespace kivo
