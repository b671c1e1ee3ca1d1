#include "platform/WindowSystem.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::WindowSystem {

namespace {

// GNOME's and weston's top bar (32), Plasma's bottom panel (44) and docks along the bottom (48).
constexpr QMargins usualBars(0, 32, 0, 48);

} // namespace

QByteArray chosenPlatform(const QProcessEnvironment &environment)
{
    if (!environment.value(u"QT_QPA_PLATFORM"_s).isEmpty())
        return {};
    if (environment.value(u"DISPLAY"_s).isEmpty())
        return {};
    return "xcb"_ba;
}

QRect besideUsualBars(const QRect &screen)
{
    const QRect room = screen.marginsRemoved(usualBars);
    // A screen too small for the bars keeps what it has.
    return room.isValid() ? room : screen;
}

} // namespace kivo::WindowSystem
