#include "changes/ui/ChangeCard.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kivo {

ChangeCard::ChangeCard(QColor fill, std::optional<QColor> outline, QWidget *parent)
    : QFrame(parent), m_fill(fill), m_outline(outline), m_lines(new QVBoxLayout(this))
{
    m_lines->setContentsMargins(12, 12, 12, 12);
    m_lines->setSpacing(8);
    // Top only: a leading alignment would lay the lines out at their preferred width,
    // narrower than the card whose height was measured at its full width, and cut them.
    m_lines->setAlignment(Qt::AlignTop);
}

void ChangeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, m_fill);
    if (m_outline) {
        painter.setPen(QPen(*m_outline, 1));
        painter.drawPath(path);
    }
}

} // namespace kivo
