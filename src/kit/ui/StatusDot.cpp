/*
 * Paints a connection state as a circle whose ring and fill come from ViewKit::dotLook, asked anew
 * at each paint; either may be absent. setState repaints only when the state differs.
 */
#include "kit/ui/StatusDot.h"

#include "kit/ViewKit.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QPainter>

namespace kivo {

StatusDot::StatusDot(ConnectionDot state, int size, QWidget *parent) : QWidget(parent), m_state(state), m_size(size)
{
    setFixedSize(size, size);
    Theme::hideFromAccessibility(this);
}

void StatusDot::setState(ConnectionDot state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void StatusDot::paintEvent(QPaintEvent *)
{
    const ViewKit::DotLook look = ViewKit::dotLook(m_state);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring is a 1-point stroke centred on the outline of the circle.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(look.ring ? QPen(Kivo::color(*look.ring), 1) : Qt::NoPen);
    painter.setBrush(look.fill ? QBrush(Kivo::color(*look.fill)) : Qt::NoBrush);
    // At size 8 a ring's outline runs from 0.5 to 7.5, so its stroke covers 0 to 8 and is not
    // clipped; without a ring the circle fills all 8.
    painter.drawEllipse(look.ring ? outline : QRectF(rect()));
}

} // namespace kivo
