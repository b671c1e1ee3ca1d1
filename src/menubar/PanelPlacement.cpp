#include "menubar/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace kivo::PanelPlacement {

QPoint origin(QPoint click, const QRect &available, QSize panel)
{
    const double left = available.x();
    const double right = double(available.x()) + available.width();
    const double top = available.y();
    const double bottom = double(available.y()) + available.height();
    const double width = panel.width();
    const double height = panel.height();

    double x = click.x() - width / 2;
    if (x <= left + sideMargin)
        x = left + sideMargin;
    // The right margin wins when the panel is too wide for both.
    if (right - sideMargin - width < x)
        x = right - sideMargin - width;

    // A tray bar that reserves its space lies outside the available area, and the item
    // reaches to the bar's inner edge.
    double y;
    if (click.y() < top + available.height() / 2.0) {
        const double itemBottom = std::max(click.y() + itemSize / 2.0, top);
        y = itemBottom + itemGap;
        if (y + height >= bottom)
            y = bottom - height;
    } else {
        const double itemTop = std::min(click.y() - itemSize / 2.0, bottom);
        y = itemTop - itemGap - height;
        if (y <= top)
            y = top;
    }
    // Halves away from zero, as the pointer can sit half a panel width from a whole pixel.
    return QPoint(int(std::round(x)), int(std::round(y)));
}

} // namespace kivo::PanelPlacement
