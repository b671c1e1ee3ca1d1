// The built program on an X server of the test's own, against the stand-in on
// https://kivo.localhost (port 443 of the test's network namespace), as a user starts it.
#include "support/WaitUntil.h"
#include "support/WestonSession.h"
#include "support/XvfbDisplay.h"

#include "StandInService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

using namespace kivo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        for (const char *tool : {"xdotool", "xwininfo"}) {
            if (!XvfbDisplay::installed(QString::fromLatin1(tool)))
                GTEST_SKIP() << tool << " is not installed";
        }
        if (const auto missing = startDesktop())
            GTEST_SKIP() << *missing;
        ASSERT_TRUE(folder.isValid());
    }

    // Starts the desktop the program runs on; what is missing when it could not.
    virtual std::optional<std::string> startDesktop()
    {
        if (!display.start(screenSize))
            return "no X server (Xvfb) here";
        return std::nullopt;
    }
    // The program's environment on that desktop.
    virtual QProcessEnvironment desktopEnvironment() const
    {
        return display.environment(QProcessEnvironment::systemEnvironment());
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    void start()
    {
        QProcessEnvironment environment = desktopEnvironment();
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, folder.filePath(u"data"_s));
        const QString rules = environment.value(u"QT_LOGGING_RULES"_s);
        environment.insert(u"QT_LOGGING_RULES"_s,
                           u"com.pelorin.desktop.*.info=true"_s + (rules.isEmpty() ? QString() : u";"_s + rules));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString::fromUtf8(KIVO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Everything the program has written so far.
    QString output()
    {
        program.waitForReadyRead(0);
        log += QString::fromLocal8Bit(program.readAll());
        return log;
    }

    // The ids of the shown windows with that exact title.
    QStringList windowsNamed(const QString &title) const
    {
        const auto found = display.run(
            u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, QLatin1Char('^') + title + QLatin1Char('$')});
        return found ? found->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }

    // Whether the tray host embeds the item, as a window of ours in its panel, in time.
    bool iconInTray(const QString &panelID) const
    {
        return waitUntil([&] {
            const auto children = display.run(u"xwininfo"_s, {u"-tree"_s, u"-id"_s, panelID});
            return children && children->contains("\"kivo-ads\""_L1);
        });
    }

    // Quits as the session would; the program ends through its event loop.
    void quitAndExpectCleanExit()
    {
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
    }

    QSize screenSize{1440, 900};
    StandInService service;
    XvfbDisplay display;
    QTemporaryDir folder;
    QProcess program;
    QString log;
};

TEST_F(ProgramTest, UnderATrayHostTheTrayItemSitsInItsPanelBesideTheWindow)
{
    const QString panelID = display.startTrayHost();
    ASSERT_FALSE(panelID.isEmpty()) << "the tray host did not come up";
    start();

    EXPECT_TRUE(iconInTray(panelID)) << output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !windowsNamed(u"Kivo Ads"_s).isEmpty(); }));
    EXPECT_FALSE(output().contains("no tray on this desktop"_L1));
    quitAndExpectCleanExit();
}

TEST_F(ProgramTest, WithoutATrayHostTheWindowOpensAndTheTrayItemIsReportedAbsent)
{
    start();
    EXPECT_TRUE(waitUntil([&] { return output().contains("no tray on this desktop"_L1); })) << output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !windowsNamed(u"Kivo Ads"_s).isEmpty(); }));
    quitAndExpectCleanExit();
}

// A 1280 by 720 screen (a 2560 by 1440 one at 200 %) with a window manager and no tray.
class SmallScreenProgramTest : public ProgramTest
{
protected:
    SmallScreenProgramTest() { screenSize = QSize(1280, 720); }

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!XvfbDisplay::installed(u"wmctrl"_s))
            GTEST_SKIP() << "wmctrl is not installed";
        if (!display.startWindowManager())
            GTEST_SKIP() << "no window manager (openbox) here";
    }

    QString desktopWindow()
    {
        QString id;
        waitUntil([&] {
            id = windowsNamed(u"Kivo Ads"_s).value(0);
            return !id.isEmpty();
        });
        return id;
    }

    void screenshot(const QString &name) const
    {
        if (!XvfbDisplay::installed(u"import"_s))
            return;
        const QString folder = QCoreApplication::applicationDirPath() + u"/screenshots"_s;
        QDir().mkpath(folder);
        display.run(u"import"_s, {u"-window"_s, u"root"_s, folder + QLatin1Char('/') + name + ".png"_L1});
    }

    void closeWithTheTitleBar(const QString &id) const
    {
        // What the title bar's close button sends: the window manager asks the window to close.
        // The manager ignores the request for a window it has not framed yet.
        ASSERT_TRUE(waitUntil([&] { return display.framed(id).has_value(); }))
            << "the window manager never framed the window";
        ASSERT_TRUE(display.run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id}));
    }
};

TEST_F(SmallScreenProgramTest, TheFirstWindowWithItsTitleBarFitsTheScreen)
{
    start();
    const QString id = desktopWindow();
    ASSERT_FALSE(id.isEmpty()) << output().toStdString();
    const QRect screen(QPoint(), screenSize);
    std::optional<QRect> frame;
    const bool fits = waitUntil([&] {
        frame = display.framed(id);
        return frame && frame->height() > 0 && screen.contains(*frame);
    });
    screenshot(u"small-screen-first-window"_s);
    ASSERT_TRUE(frame.has_value()) << "the window manager never framed the window";
    EXPECT_TRUE(fits) << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
    quitAndExpectCleanExit();
}

TEST_F(SmallScreenProgramTest, WithoutATrayClosingTheWindowQuits)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &)> close;
    } ways[] = {
        {"the title bar", [this](const QString &id) { closeWithTheTitleBar(id); }},
        {"Ctrl+W",
         [this](const QString &id) {
             ASSERT_TRUE(display.run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, id}));
             // On a fresh X server the first synthetic key can be lost while the client
             // reads the keyboard map: the key is pressed again until the program is gone.
             for (int attempt = 0; attempt < 3 && program.state() != QProcess::NotRunning; ++attempt) {
                 ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"ctrl+w"_s}));
                 program.waitForFinished(8000);
             }
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        start();
        const QString id = desktopWindow();
        ASSERT_FALSE(id.isEmpty()) << output().toStdString();
        way.close(id);
        const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(30000);
        ASSERT_TRUE(ended) << "still running with no window and no tray icon";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
    }
}

TEST_F(SmallScreenProgramTest, AGoKeyFromTheSettingsSheetClosesItAndTheWindowTakesTheNextKey)
{
    start();
    const QString id = desktopWindow();
    ASSERT_FALSE(id.isEmpty()) << output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return display.framed(id).has_value(); }))
        << "the window manager never framed the window";
    ASSERT_TRUE(display.run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, id}));
    // On a fresh X server the first synthetic key can be lost: pressed until the sheet shows.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"ctrl+comma"_s}));
        opened = waitUntil([&] { return !windowsNamed(u"Settings"_s).isEmpty(); }, 8000);
    }
    ASSERT_TRUE(opened) << output().toStdString();

    ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"ctrl+3"_s}));
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(u"Settings"_s).isEmpty(); })) << "the sheet stayed open";
    // No tray here, so closing the window quits: the key reached the window.
    ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"ctrl+w"_s}));
    const bool ended = program.waitForFinished(30000);
    screenshot(u"go-key-from-settings"_s);
    ASSERT_TRUE(ended) << "Ctrl+W after the Go key did not close the window";
    EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
}

TEST_F(SmallScreenProgramTest, ATrayThatComesAfterTheLaunchShowsTheIconAndThenHoldsTheClient)
{
    start();
    const QString id = desktopWindow();
    ASSERT_FALSE(id.isEmpty()) << output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return output().contains("no tray on this desktop"_L1); }));

    const QString panelID = display.startTrayHost();
    ASSERT_FALSE(panelID.isEmpty()) << "the tray host did not come up";
    EXPECT_TRUE(iconInTray(panelID)) << output().toStdString();

    closeWithTheTitleBar(id);
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(u"Kivo Ads"_s).isEmpty(); }));
    // The icon brings the client back, so it keeps running.
    EXPECT_FALSE(program.waitForFinished(2000));
    EXPECT_FALSE(output().contains("quitting"_L1));
    quitAndExpectCleanExit();
}

// A Wayland session (weston with XWayland) with Qt's Wayland plugin installed and no platform
// chosen, as GNOME and Plasma start the client.
class WaylandSessionProgramTest : public ProgramTest
{
protected:
    std::optional<std::string> startDesktop() override
    {
        if (!XvfbDisplay::installed(u"trayer"_s))
            return "trayer is not installed";
        if (!session.start())
            return "no Wayland session here: " + session.error().toStdString();
        // X11 tools work on XWayland.
        display.attach(session.x11Display());
        return std::nullopt;
    }

    QProcessEnvironment desktopEnvironment() const override
    {
        QProcessEnvironment environment = session.environment(QProcessEnvironment::systemEnvironment());
        // The engine's own reports (how it started, the stand-in's throwaway certificate)
        // are not the client's; the demo script leaves them out the same way.
        environment.insert(u"QT_LOGGING_RULES"_s, u"qt.webenginecontext.info=false"_s);
        environment.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s,
                           environment.value(u"QTWEBENGINE_CHROMIUM_FLAGS"_s) + u" --log-level=3"_s);
        if (native)
            environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
        return environment;
    }

    // Lines the program printed that are neither its own info lines nor the engine's note
    // that root runs it unsandboxed.
    QStringList strayLines()
    {
        QStringList stray;
        for (const QString &line : output().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.startsWith("com.pelorin.desktop."_L1) && line != "Sandboxing disabled by user."_L1)
                stray << line;
        }
        return stray;
    }

    WestonSession session;
    // The user's choice: natively on Wayland.
    bool native = false;
};

TEST_F(WaylandSessionProgramTest, TheClientRunsOnX11QuietlyAndATrayThatComesLaterGetsTheIcon)
{
    start();
    // Its window is one of XWayland's.
    EXPECT_FALSE(display.waitForWindows({u"--onlyvisible"_s, u"--name"_s, u"^Kivo Ads$"_s}).isEmpty())
        << output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return output().contains("no tray on this desktop"_L1); })) << output().toStdString();

    // A tray host that starts once the client runs without one.
    const QString panelID = display.startTrayHost();
    ASSERT_FALSE(panelID.isEmpty()) << "the tray host did not come up";
    EXPECT_TRUE(iconInTray(panelID)) << output().toStdString();

    EXPECT_EQ(strayLines(), QStringList());
    quitAndExpectCleanExit();
}

TEST_F(WaylandSessionProgramTest, NativelyOnWaylandTheClientStartsQuietly)
{
    native = true;
    start();
    ASSERT_TRUE(waitUntil([&] { return output().contains("no tray on this desktop"_L1); })) << output().toStdString();
    // Its window is none of XWayland's.
    EXPECT_EQ(windowsNamed(u"Kivo Ads"_s), QStringList());
    EXPECT_EQ(strayLines(), QStringList());
    quitAndExpectCleanExit();
}

} // namespace
