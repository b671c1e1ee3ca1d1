/*
 * Paints a rounded rectangle with an optional fill and an optional outline, both as a function for
 * widgets that paint themselves and as a container widget.
 */
#include "insights/ui/AskShape.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

void paintAskShape(QPainter &painter, const QRectF &bounds, const AskShapeLook &look)
{
    // The caller's pen, brush and render hints come back with restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-point stroke sits on the half-pixel inside the bounds.
    const QRectF box = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    // A capsule 31 high has a box 30 high, so its radius is 15.
    const qreal radius = look.radius < 0 ? box.height() / 2 : look.radius;
    painter.setPen(look.stroke ? QPen(*look.stroke, 1) : QPen(Qt::NoPen));
    painter.setBrush(look.fill ? QBrush(*look.fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

AskShape::AskShape(AskShapeLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{}

void AskShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAskShape(painter, rect(), m_look);
}

} // namespace kivo
