/*
 * Paints a one-pixel line centred in a widget whose thickness across the line is fixed, while its
 * length follows the layout. The orientation is set once at construction; the space can change
 * later and resizes the widget.
 */
#include "kit/ui/HairlineRule.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QPainter>

namespace kivo {

HairlineRule::HairlineRule(QWidget *parent, Qt::Orientation orientation) : QWidget(parent), m_orientation(orientation)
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

void HairlineRule::setSpace(int space)
{
    m_space = space;
    if (m_orientation == Qt::Horizontal)
        setFixedHeight(2 * space + 1);
    else
        setFixedWidth(2 * space + 1);
    updateGeometry();
    update();
}

QSize HairlineRule::sizeHint() const
{
    // The line plus equal space on each side: a space of 4 gives 9, with the line painted at
    // offset 4.
    const int across = 2 * m_space + 1;
    return m_orientation == Qt::Horizontal ? QSize(1, across) : QSize(across, 1);
}

void HairlineRule::paintEvent(QPaintEvent *)
{
    const QRect line = m_orientation == Qt::Horizontal ? QRect(0, m_space, width(), 1) : QRect(m_space, 0, 1, height());
    QPainter(this).fillRect(line, Kivo::hairline);
}

} // namespace kivo
