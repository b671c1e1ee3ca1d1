/*
 * Paints short text centred on a rounded fill of fixed size; setText() only triggers a repaint, as
 * new text never changes the layout.
 */
#include "shell/ui/InitialsBadge.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QPainter>

namespace kivo {

InitialsBadge::InitialsBadge(int side, qreal cornerRadius, int pixelSize, QWidget *parent)
    : QWidget(parent), m_side(side), m_radius(cornerRadius)
{
    QFont font = Kivo::Fonts::body();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Medium);
    setFont(font);
    setFixedSize(side, side);
    // The name beside it says the same.
    Theme::hideFromAccessibility(this);
}

void InitialsBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void InitialsBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Kivo::surface2);
    // A radius of half the side gives a circle; a smaller one, such as 5 on a side of 20, gives a
    // square with rounded corners.
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setPen(Kivo::textPrimary);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace kivo
