#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace kivo {

// Where the desktop window may stand on a screen. Rectangles are the window's own area,
// without the frame the window manager draws around it; `frame` is that frame's width on
// each side (none while the window manager has not framed the window yet), and
// `available` the screen's area outside panels and docks.
namespace WindowFit {

// The room the window's own area has on that screen.
QSize room(const QMargins &frame, const QRect &available);
// The smallest size the window allows: the designed minimum where the screen has the
// room, else the room itself, so the window can always be made to fit.
QSize minimum(QSize designed, const QMargins &frame, const QRect &available);
// `wanted` made no larger than the room and moved, as little as it takes, so that the
// window with its frame lies inside the available area.
QRect fit(const QRect &wanted, const QMargins &frame, const QRect &available);
// A window of `size` centred in the available area, made to fit.
QRect centred(QSize size, const QMargins &frame, const QRect &available);

} // namespace WindowFit
} // namespace kivo
