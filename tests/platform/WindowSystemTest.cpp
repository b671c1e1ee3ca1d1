/*
 * Checks which platform name is picked from a set of environment variables, and how a screen
 * rectangle shrinks to leave space for desktop bars. Both get made-up input, so no display is
 * needed to work out the expected values.
 */
#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

TEST(WindowSystemTest, AnXServerIsChosenOnlyWhereTheUserNamedNoPlatform)
{
    const struct
    {
        const char *name;
        QStringList variables;
        // Empty means that no platform is chosen.
        QByteArray chosen;
    } cases[] = {
        {"a Wayland session with XWayland", {u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY=:0"_s}, "xcb"},
        {"an X11 session", {u"DISPLAY=:1"_s}, "xcb"},
        {"Wayland without XWayland", {u"WAYLAND_DISPLAY=wayland-0"_s}, {}},
        {"the user's choice", {u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY=:0"_s, u"QT_QPA_PLATFORM=wayland"_s}, {}},
        {"a choice left empty", {u"DISPLAY=:0"_s, u"QT_QPA_PLATFORM="_s}, "xcb"},
        {"an empty display", {u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY="_s}, {}},
        {"no display at all", {}, {}},
    };
    for (const auto &c : cases) {
        // Starts empty for each case, so the DISPLAY of the session running the tests can't leak
        // in.
        QProcessEnvironment environment;
        // "DISPLAY=" is inserted with an empty value, which differs from leaving it out.
        for (const QString &variable : c.variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        EXPECT_EQ(WindowSystem::chosenPlatform(environment), c.chosen) << c.name;
    }
}

TEST(WindowSystemTest, RoomIsLeftForABarAboveAndAPanelBelow)
{
    // 32 pixels go above and 48 below: 720 - 32 - 48 = 640.
    EXPECT_EQ(WindowSystem::besideUsualBars(QRect(0, 0, 1280, 720)), QRect(0, 32, 1280, 640));
    EXPECT_EQ(WindowSystem::besideUsualBars(QRect(1920, 0, 960, 540)), QRect(1920, 32, 960, 460));
    // No room to leave: the screen as it is.
    EXPECT_EQ(WindowSystem::besideUsualBars(QRect(0, 0, 320, 60)), QRect(0, 0, 320, 60));
}

} // namespace
