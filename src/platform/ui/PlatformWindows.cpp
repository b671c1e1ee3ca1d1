/*
 * Answers questions about windows by the name of the running Qt platform, asked anew at each call.
 */
#include "platform/ui/PlatformWindows.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace kivo::PlatformWindows {

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == "xcb"_L1;
}

} // namespace

bool fadeIn()
{
    return onX11();
}

QRect availableGeometry(const QScreen &screen)
{
    const QRect reported = screen.availableGeometry();
    // A Wayland area that differs from the whole screen already leaves out bars, so it is kept.
    if (QGuiApplication::platformName().startsWith("wayland"_L1) && reported == screen.geometry())
        return WindowSystem::besideUsualBars(reported);
    return reported;
}

} // namespace kivo::PlatformWindows
