#pragma once

#include <QRect>

class QScreen;

namespace kivo {

// What the running window system does with our windows, where the platforms differ.
namespace PlatformWindows {

// Whether a window's opacity can be set, so a window may fade in (the X11 client only;
// the others say they cannot, in a warning at every change).
bool fadeIn();
// The screen's area outside the desktop's bars. Wayland reports the whole output, so
// there room is left for the bars a desktop usually has.
QRect availableGeometry(const QScreen &screen);

} // namespace PlatformWindows

} // namespace kivo
