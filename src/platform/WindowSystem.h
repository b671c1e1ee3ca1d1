#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QRect>

namespace kivo {

// Which window system the client draws on, chosen before the toolkit starts, and what a
// window may assume where the window system keeps things to itself.
namespace WindowSystem {

// The Qt platform to start on; empty leaves the choice to Qt. Where the user named none
// (QT_QPA_PLATFORM) and an X server is there, a Wayland desktop's XWayland too, it is X11:
// there a tray host that starts later still gets the icon, the panel hangs from it, the
// window keeps its place and a later launch brings it to the front. Native Wayland only
// where there is no X server.
QByteArray chosenPlatform(const QProcessEnvironment &environment);

// The part of a screen a window may fill where the window system reports the whole screen
// as free (Wayland): room is left for the bars desktops keep, one along the top and a
// panel or dock along the bottom.
QRect besideUsualBars(const QRect &screen);

} // namespace WindowSystem

} // namespace kivo
