// The built program on an X server of the test's own, against the stand-in on
// https://kivo.localhost (port 443 of the test's network namespace), as a user starts it.
#include "support/XvfbDisplay.h"

#include "StandInService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace kivo::test;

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
        if (!display.start())
            GTEST_SKIP() << "no X server (Xvfb) here";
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
        QProcessEnvironment environment = display.environment(QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("PELORIN_DESKTOP_DATA"), folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.pelorin.desktop.*.info=true"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(KIVO_PROGRAM), {});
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
        const auto found = display.run(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
        return found ? found->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }

    // Quits as the session would; the program ends through its event loop.
    void quitAndExpectCleanExit()
    {
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
    }

    StandInService service;
    XvfbDisplay display;
    QTemporaryDir folder;
    QProcess program;
    QString log;
};

TEST_F(ProgramTest, UnderATrayHostTheTrayItemSitsInItsPanelBesideTheWindow)
{
    ASSERT_TRUE(display.startBeside(
        QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request")}));
    const auto panel =
        display.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                QStringLiteral("--classname"), QStringLiteral("^panel$")});
    ASSERT_TRUE(panel && !panel->trimmed().isEmpty()) << "the tray host did not come up";
    const QString panelID = panel->split(QLatin1Char('\n'), Qt::SkipEmptyParts).constFirst();
    start();

    // The tray host embeds the item as a window of ours in its panel.
    EXPECT_TRUE(waitUntil([&] {
        const auto children =
            display.run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), panelID});
        return children && children->contains(QLatin1String("\"kivo-ads\""));
    })) << output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !windowsNamed(QStringLiteral("Kivo Ads")).isEmpty(); }));
    EXPECT_FALSE(output().contains(QLatin1String("no tray on this desktop")));
    quitAndExpectCleanExit();
}

TEST_F(ProgramTest, WithoutATrayHostTheWindowOpensAndTheTrayItemIsReportedAbsent)
{
    start();
    EXPECT_TRUE(waitUntil([&] { return output().contains(QLatin1String("no tray on this desktop")); }))
        << output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !windowsNamed(QStringLiteral("Kivo Ads")).isEmpty(); }));
    quitAndExpectCleanExit();
}

} // namespace
