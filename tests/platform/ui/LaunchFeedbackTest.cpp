/*
 * Checks how a launcher's startup feedback is read, ended and kept from leaking to other programs.
 * Two tests work on plain bytes and need no display: one takes the launch time out of a startup
 * id, the other builds the message that ends the feedback. The other two use real display servers,
 * an Xvfb where a second connection listens to what is sent, and a weston session where a started
 * program records its environment.
 */
#include "platform/ui/LaunchFeedback.h"
#include "platform/ui/DesktopUrlOpener.h"
#include "support/ManualClock.h"
#include "support/RootMessages.h"
#include "support/WaitUntil.h"
#include "support/WestonSession.h"
#include "support/XvfbDisplay.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(LaunchFeedbackTest, TheLaunchTimeIsTheStartupIdsTimeField)
{
    // 4294967295 is the largest value a quint32 holds and is accepted; one more must be refused,
    // not wrapped round to 0. A zero, missing digits or a trailing letter also give no time at
    // all, rather than the part that could be read.
    const struct
    {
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
    // Each piece must fill the 20 data bytes of an X client message, the last one padded with
    // zeros. The padding is kept in the result, so the comparisons below cover it too.
    const auto joined = [](const QList<QByteArray> &parts) {
        QByteArray all;
        for (const QByteArray &part : parts) {
            EXPECT_EQ(part.size(), 20);
            all += part;
        }
        return all;
    };
    const QList<QByteArray> parts = LaunchFeedback::removeMessage("launcher-7_TIME99");
    ASSERT_EQ(parts.size(), 2); // 28 characters and the ending zero
    EXPECT_EQ(joined(parts), QByteArray("remove: ID=launcher-7_TIME99").leftJustified(40, '\0'));
    // With its quotes and two backslashes added, the text is exactly 20 bytes: 11 for "remove:
    // ID=" and 9 for the value. The ending zero no longer fits, so a second piece of zeros has to
    // follow, 40 bytes in all.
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
    // Listens from before anything is sent, on a connection apart from the sending one.
    test::RootMessages heard(name);
    ASSERT_FALSE(xcb_connection_has_error(ours) || !heard.connected());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(ours)).data;

    const xcb_window_t window = xcb_generate_id(ours);
    xcb_create_window(ours, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    // Long enough to need several pieces: 11 + 36 characters and the ending zero make 48 bytes, so
    // three pieces of 20.
    const QByteArray id = "launcher-with-a-long-name-7_TIME4242";
    LaunchFeedback::sendX11(ours, window, id);

    heard.collect();
    ASSERT_TRUE(heard.activation);
    EXPECT_EQ(heard.activation->window, window);
    EXPECT_EQ(heard.activation->source, 1u) << "asked by an application";
    EXPECT_EQ(heard.activation->time, 4242u);
    EXPECT_EQ(heard.startupWindow, window);
    // Reading from constData stops at the first zero, which drops the padding.
    EXPECT_EQ(QByteArray(heard.startup.constData()), "remove: ID=" + id);
    xcb_disconnect(ours);
}

// Natively on Wayland the hand-over's token reaches Qt through the environment, where a
// compositor without activation (weston's) leaves it.
TEST(LaunchFeedbackTest, NativelyOnWaylandNoProgramStartedAfterAHandOverCarriesItsToken)
{
    // Outside Wayland the test hands itself to runThisTestNatively. A returned text is the reason
    // to skip; without one this run ends here, as the rest needs a Wayland session.
    if (!test::WestonSession::onWayland()) {
        if (const auto skipped = test::WestonSession::runThisTestNatively())
            GTEST_SKIP() << *skipped;
        return;
    }
    // The browser: an xdg-open of the test's own, first on the path, writes down what it got.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString record = folder.filePath(u"environment"_s);
    QFile browser(folder.filePath(u"xdg-open"_s));
    ASSERT_TRUE(browser.open(QIODevice::WriteOnly));
    const QByteArray path = QFile::encodeName(record);
    // The environment is written under another name and moved into place when complete, so the
    // wait below, which only looks for the file, cannot find it half written.
    browser.write("#!/bin/sh\nenv > '" + path + ".part' && mv '" + path + ".part' '" + path + "'\n");
    browser.close();
    browser.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Put in front of the old path, which stays because the script itself needs env and mv.
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + qgetenv("PATH"));

    QWidget window;
    LaunchFeedback::present({}, "launcher-token-42", [&window]() -> QWidget * {
        window.show();
        window.raise();
        window.activateWindow();
        return &window;
    });
    test::ManualClock clock;
    DesktopUrlOpener opener(clock);
    ASSERT_TRUE(opener.open(QUrl(u"https://kivo.localhost/dashboard"_s)));
    ASSERT_TRUE(test::waitUntil([&record] { return QFile::exists(record); })) << "the browser never started";
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray environment = written.readAll();
    // Shows that the record really holds a Wayland program's environment; in an empty one the
    // token would be absent for the wrong reason.
    EXPECT_TRUE(environment.contains("WAYLAND_DISPLAY=")) << environment.constData();
    EXPECT_FALSE(environment.contains("XDG_ACTIVATION_TOKEN=")) << environment.constData();
}
