/*
 * Checks how a desktop launcher is told that the application has started. The startup id is tested
 * as text first, for the time it carries and for the message that ends the feedback. The last test
 * then sends the real messages over one X connection and reads them back over another.
 */
#include "app/ui/LaunchFeedback.h"
#include "support/RootMessages.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

using namespace kivo;

TEST(LaunchFeedbackTest, TheLaunchTimeIsTheStartupIdsTimeField)
{
    const struct
    {
        // The time is what follows "_TIME", and it counts only if it is digits throughout, fits 32
        // bits and is not 0. 4294967295 is the largest that fits; one more gives no time, not a
        // wrapped one.
        QByteArray id;
        std::optional<quint32> time;
    } cases[] = {
        {"kde-launcher-42-host-kivo-ads_TIME123456", 123456},
        {"gnome-shell-1234-host-kivo-ads-1_TIME4294967295", 4294967295u},
        {"no-time-here", std::nullopt},
        {"id_TIME", std::nullopt},
        {"id_TIME12x", std::nullopt},
        {"id_TIME4294967296", std::nullopt},
        {"id_TIME0", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchFeedback::launchTime(c.id), c.time) << c.id.constData();
}

TEST(LaunchFeedbackTest, TheRemoveMessageComesInPaddedPiecesAndQuotesWhatNeedsIt)
{
    const auto joined = [](const QList<QByteArray> &parts) {
        QByteArray all;
        for (const QByteArray &part : parts) {
            // An X client message carries 20 bytes of data, so shorter pieces have to be padded
            // with zeros.
            EXPECT_EQ(part.size(), 20);
            all += part;
        }
        return all;
    };
    const QList<QByteArray> parts = LaunchFeedback::removeMessage("launcher-7_TIME99");
    ASSERT_EQ(parts.size(), 2); // 28 characters and the ending zero
    EXPECT_EQ(joined(parts), QByteArray("remove: ID=launcher-7_TIME99").leftJustified(40, '\0'));
    // Quoted and escaped, this text is exactly 20 characters long. It fills the first piece, and
    // the ending zero alone calls for a second, hence 40 bytes.
    EXPECT_EQ(joined(LaunchFeedback::removeMessage("a\"b\\c")),
              QByteArray("remove: ID=\"a\\\"b\\\\c\"").leftJustified(40, '\0'));
}

// What a window manager and a launcher on a real X server hear from us.
TEST(LaunchFeedbackTest, OnX11TheWindowManagerGetsTheLaunchTimeAndTheFeedbackEnds)
{
    test::XvfbDisplay display;
    if (!display.start())
        GTEST_SKIP() << "no X server (Xvfb) here";
    const QByteArray name = display.name().toLatin1();
    xcb_connection_t *ours = xcb_connect(name.constData(), nullptr);
    // The listener connects before anything is sent, because X does not repeat events for clients
    // that come later.
    test::RootMessages heard(name);
    ASSERT_FALSE(xcb_connection_has_error(ours) || !heard.connected());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(ours)).data;

    const xcb_window_t window = xcb_generate_id(ours);
    xcb_create_window(ours, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const QByteArray id = "launcher-with-a-long-name-7_TIME4242";
    LaunchFeedback::sendX11(ours, window, id);

    heard.collect();
    ASSERT_TRUE(heard.activation);
    EXPECT_EQ(heard.activation->window, window);
    EXPECT_EQ(heard.activation->source, 1u) << "asked by an application";
    EXPECT_EQ(heard.activation->time, 4242u);
    EXPECT_EQ(heard.startupWindow, window);
    // 47 characters and the ending zero span three pieces. Reading the data as a C string stops at
    // the first zero and so drops the padding.
    EXPECT_EQ(QByteArray(heard.startup.constData()), "remove: ID=" + id);
    xcb_disconnect(ours);
}
