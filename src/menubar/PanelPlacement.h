#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kivo {

// Where the menu-bar panel goes: it hangs from the point the status item reports for the
// click; under it when the tray is in the top half of the screen, over it otherwise, kept
// inside the screen's available area.
namespace PanelPlacement {

// Tray slots are about this many pixels square; the click is taken as their centre.
inline constexpr int itemSize = 24;
// Between the panel and the screen's left and right edges.
inline constexpr int sideMargin = 8;
// Between the panel and the item.
inline constexpr int itemGap = 5;

// The panel's top-left corner, in the screen coordinates of `click` and `available`.
QPoint origin(QPoint click, const QRect &available, QSize panel);

} // namespace PanelPlacement
} // namespace kivo
