// The built program in a Wayland session of the test's own (weston with XWayland) with Qt's
// Wayland plugin installed and no platform chosen, against the stand-in on
// https://kivo.localhost (port 443 of the test's network namespace), as a user starts it.
#include "support/WestonSession.h"
#include "support/XvfbDisplay.h"

#include "StandInService.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace kivo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

class WaylandSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        for (const char *tool : {"xdotool", "xwininfo", "trayer"}) {
            if (!XvfbDisplay::installed(QString::fromLatin1(tool)))
                GTEST_SKIP() << tool << " is not installed";
        }
        if (!session.start())
            GTEST_SKIP() << "no Wayland session here: " << session.error().toStdString();
        xwayland.attach(session.x11Display());
        ASSERT_TRUE(folder.isValid());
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
        QProcessEnvironment environment = session.environment(QProcessEnvironment::systemEnvironment());
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, folder.filePath(u"data"_s));
        // The engine's own reports (how it started, the stand-in's throwaway certificate)
        // are not the client's; the demo script leaves them out the same way.
        environment.insert(u"QT_LOGGING_RULES"_s, u"com.pelorin.desktop.*.info=true;qt.webenginecontext.info=false"_s);
        environment.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s,
                           environment.value(u"QTWEBENGINE_CHROMIUM_FLAGS"_s) + u" --log-level=3"_s);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString::fromUtf8(KIVO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    QString output()
    {
        program.waitForReadyRead(0);
        log += QString::fromLocal8Bit(program.readAll());
        return log;
    }

    StandInService service;
    WestonSession session;
    XvfbDisplay xwayland;
    QTemporaryDir folder;
    QProcess program;
    QString log;
};

TEST_F(WaylandSessionTest, WithNoPlatformChosenTheClientRunsOnX11QuietlyAndATrayThatComesLaterGetsTheIcon)
{
    start();
    // Its window is one of XWayland's.
    EXPECT_FALSE(xwayland.waitForWindows({u"--onlyvisible"_s, u"--name"_s, u"^Kivo Ads$"_s}).isEmpty())
        << output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return output().contains("no tray on this desktop"_L1); })) << output().toStdString();

    // A tray host that starts once the client runs without one.
    ASSERT_TRUE(xwayland.startBeside(
        u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s}));
    const QString panelID = xwayland.waitForWindows({u"--classname"_s, u"^panel$"_s}).value(0);
    ASSERT_FALSE(panelID.isEmpty()) << "the tray host did not come up";
    EXPECT_TRUE(waitUntil([&] {
        const auto children = xwayland.run(u"xwininfo"_s, {u"-tree"_s, u"-id"_s, panelID});
        return children && children->contains("\"kivo-ads\""_L1);
    })) << output().toStdString();

    // Nothing but its own info lines, and the engine's note that root runs it unsandboxed.
    for (const QString &line : output().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith("com.pelorin.desktop."_L1) && line != "Sandboxing disabled by user."_L1)
            ADD_FAILURE() << "printed at start: " << line.toStdString();
    }

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
}

} // namespace
