// The built program as a user's desktop treats it: the terminal it was started from
// closes, something other than a file sits where its settings belong.
#include "BuildSettings.h"
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using kivo::SingleInstance;

namespace {

class ProgramLifeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = home.filePath(QString::fromLatin1(name).toLower());
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QString::fromLatin1(name), folder);
        }
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, data());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
        environment.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"--disable-gpu"_s);
        ASSERT_TRUE(QDir().mkpath(configFolder()));
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    QString data() const { return home.filePath(u"data"_s); }
    QString runtimeFolder() const { return home.filePath(u"xdg_runtime_dir"_s); }
    QString configFolder() const { return home.filePath(u"xdg_config_home/com.pelorin.desktop"_s); }
    QString defaultsFile() const { return configFolder() + u"/defaults.json"_s; }

    void start()
    {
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

    // True once the program answers a later copy, which it does from its event loop,
    // after the whole launch.
    bool running()
    {
        const QDeadlineTimer deadline(90000);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            SingleInstance later(QString::fromLatin1(kivo::build::appID), runtimeFolder());
            // Before the program has its lock, asking would take the lock from it.
            if (QFileInfo::exists(later.lockPath()) && later.claim() == SingleInstance::Claim::handedOver)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    QStringList runtimeEntries() const
    {
        return QDir(runtimeFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    void expectCleanExitAfter(int signal)
    {
        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(60000)) << output().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output().toStdString();
        EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess program;
    QString log;
};

// The terminal the client was started from closes: it quits as Quit does, saving the
// window's frame and leaving neither lock nor socket behind.
TEST_F(ProgramLifeTest, ClosingItsTerminalQuitsCleanly)
{
    start();
    ASSERT_TRUE(running()) << output().toStdString();
    ASSERT_FALSE(runtimeEntries().isEmpty());

    expectCleanExitAfter(SIGHUP);
    EXPECT_EQ(runtimeEntries(), QStringList()) << "lock and socket are removed";
    QFile defaults(defaultsFile());
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(defaults.readAll()).object().contains(u"PelorinDesktopWorkspace"_s))
        << "the window's frame is saved";
}

// A second start while one runs hands over and says so in one line, then ends.
TEST_F(ProgramLifeTest, ASecondStartSaysTheRunningClientCameToTheFront)
{
    start();
    ASSERT_TRUE(running()) << output().toStdString();
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QString::fromUtf8(KIVO_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(second.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList{u"Kivo Ads is already running; its window was brought to the front."_s});
    expectCleanExitAfter(SIGTERM);
}

// Started under nohup, the hang-up was meant to be ignored.
TEST_F(ProgramLifeTest, AHangUpIgnoredByItsStarterStaysIgnored)
{
    program.setChildProcessModifier([] { std::signal(SIGHUP, SIG_IGN); });
    start();
    ASSERT_TRUE(running()) << output().toStdString();
    ::kill(pid_t(program.processId()), SIGHUP);
    EXPECT_FALSE(program.waitForFinished(1000));
    expectCleanExitAfter(SIGTERM);
}

// A pipe where the defaults belong would block the start for good; it is set aside as
// unreadable and the client starts and quits as usual.
TEST_F(ProgramLifeTest, APipeAtTheDefaultsFileIsSetAsideAndTheClientRuns)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(defaultsFile()).constData(), 0600), 0);
    start();
    ASSERT_TRUE(running()) << output().toStdString();
    expectCleanExitAfter(SIGTERM);

    const QFileInfoList aside =
        QDir(configFolder()).entryInfoList({u"defaults.json.broken-*"_s}, QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1);
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(aside.first().filePath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(defaultsFile()).isFile());
}

// A pipe where the desktop settings belong is a file that cannot be read: the start-up
// failure says so at once, and a quit signal ends the program while it waits.
TEST_F(ProgramLifeTest, APipeAtTheDesktopSettingsStopsTheStartWithItsError)
{
    ASSERT_TRUE(QDir().mkpath(data()));
    const QString settings = data() + u"/desktop.json"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    start();
    const QDeadlineTimer deadline(60000);
    while (!output().contains(u"cannot start"_s) && !deadline.hasExpired())
        program.waitForReadyRead(1000);
    EXPECT_TRUE(output().contains(u"The file “desktop.json” couldn’t be opened: It is not a regular file."_s))
        << output().toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(30000)) << "still running after the signal";
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(settings).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
}

} // namespace
