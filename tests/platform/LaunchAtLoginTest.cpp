/*
 * Checks how the user's wish to start at login is kept in step with the system's login item, using
 * a fake item that counts calls and an in-memory store. An explicit change goes to the system
 * first and is stored if accepted; the check at start reads the stored wish, adjusts the item and
 * leaves the store alone. The texts shown for each status are checked last.
 */
#include "platform/LaunchAtLogin.h"
#include "platform/DesktopStartup.h"

#include "support/FakeLoginItem.h"
#include "support/MemoryDefaults.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using Status = LoginItem::Status;

TEST(LaunchAtLoginTest, SetStoresTheWishOnlyWhenTheSystemAccepts)
{
    for (const bool on : {true, false}) {
        for (const bool accepts : {true, false}) {
            test::MemoryDefaults defaults;
            Preferences preferences(defaults);
            test::FakeLoginItem item;
            // Starts from the opposite state, so the request is a real change and exactly one
            // register or unregister call is due.
            item.current = on ? Status::notRegistered : Status::enabled;
            item.accepts = accepts;

            EXPECT_EQ(LaunchAtLogin::set(on, item, preferences), accepts);
            EXPECT_EQ(item.registerCalls, on ? 1 : 0);
            EXPECT_EQ(item.unregisterCalls, on ? 0 : 1);
            if (accepts) {
                EXPECT_EQ(defaults.values.value(u"launchAtLogin"_s), QJsonValue(on));
            } else {
                EXPECT_TRUE(defaults.values.isEmpty()) << "a refused change leaves the wish as it was";
            }
        }
    }
}

TEST(LaunchAtLoginTest, EnsureEnabledFollowsTheWish)
{
    // With the wish on, any status but enabled leads to a register call, even requiresApproval and
    // notFound. With it off, only enabled leads to an unregister call.
    const struct
    {
        std::optional<bool> wish; // nothing: never set, which means on
        Status status;
        int registers;
        int unregisters;
    } cases[] = {
        {std::nullopt, Status::notRegistered, 1, 0},
        {true, Status::enabled, 0, 0},
        {true, Status::notRegistered, 1, 0},
        {true, Status::requiresApproval, 1, 0},
        {true, Status::notFound, 1, 0},
        {false, Status::enabled, 0, 1},
        {false, Status::notRegistered, 0, 0},
        {false, Status::requiresApproval, 0, 0},
    };
    for (const auto &c : cases) {
        test::MemoryDefaults defaults;
        if (c.wish)
            defaults.setValue(u"launchAtLogin"_s, *c.wish);
        // Taken after the wish is stored, so an unset wish must still be absent afterwards and not
        // written out as true.
        const QJsonObject before = defaults.values;
        Preferences preferences(defaults);
        test::FakeLoginItem item;
        item.current = c.status;
        item.accepts = false; // failures are ignored

        LaunchAtLogin::ensureEnabled(item, preferences);
        EXPECT_EQ(item.registerCalls, c.registers) << int(c.status);
        EXPECT_EQ(item.unregisterCalls, c.unregisters) << int(c.status);
        EXPECT_EQ(defaults.values, before) << "the wish is never changed here";
    }
}

TEST(LaunchAtLoginTest, StatusTexts)
{
    EXPECT_EQ(DesktopStartup::statusText(Status::notRegistered), u"Off"_s);
    EXPECT_EQ(DesktopStartup::statusText(Status::enabled), u"Enabled"_s);
    EXPECT_EQ(DesktopStartup::statusText(Status::requiresApproval), u"Turned off in your desktop's startup settings"_s);
    EXPECT_EQ(DesktopStartup::statusText(Status::notFound), u"App not registered"_s);
    // 42 matches no enumerator, which checks the text for a status value the code does not know.
    EXPECT_EQ(DesktopStartup::statusText(static_cast<Status>(42)), u"Unknown"_s);

    test::FakeLoginItem item;
    item.current = Status::enabled;
    EXPECT_EQ(DesktopStartup::loginStatus(item), u"Enabled"_s);
}
