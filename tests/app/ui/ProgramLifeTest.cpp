// The built program as a user's desktop treats it: the terminal it was started from
// closes, something other than a file sits where its settings, its login entry or its
// lock belong, its runtime folder is missing or taken.
#include "BuildSettings.h"
#include "platform/Clock.h"
#include "platform/SingleInstance.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using kivo::SingleInstance;
namespace test = kivo::test;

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

    QString autostartEntry() const { return home.filePath(u"xdg_config_home/autostart/com.pelorin.desktop.desktop"_s); }
    QString lockPath(const QString &folder) const
    {
        return u"%1/%2-%3.lock"_s.arg(folder, QString::fromLatin1(kivo::build::appID)).arg(::getuid());
    }

    // Started from `workingFolder` when one is given.
    void start(QProcess &copy, const QString &workingFolder = {})
    {
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        if (!workingFolder.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(workingFolder));
            copy.setWorkingDirectory(workingFolder);
        }
        copy.start(QString::fromUtf8(KIVO_PROGRAM), {});
        ASSERT_TRUE(copy.waitForStarted(10000));
    }
    void start() { start(program); }

    // Everything the program has written so far.
    QString output()
    {
        program.waitForReadyRead(0);
        log += QString::fromLocal8Bit(program.readAll());
        return log;
    }

    // True once the program answers a later copy, which it does from its event loop,
    // after the whole launch. Its lock is in `lockFolder`.
    bool running(const QString &lockFolder)
    {
        return test::waitUntil(
                   [&] {
                       // Before the program holds its lock, asking would take the lock from it:
                       // it is a plain file once the program has made it.
                       struct stat info = {};
                       if (program.state() != QProcess::Running
                           || ::lstat(QFile::encodeName(lockPath(lockFolder)).constData(), &info) != 0
                           || !S_ISREG(info.st_mode))
                           return program.state() != QProcess::Running;
                       kivo::SystemClock clock;
                       SingleInstance later(QString::fromLatin1(kivo::build::appID), lockFolder, clock);
                       return later.claim() == SingleInstance::Claim::handedOver;
                   },
                   90000)
               && program.state() == QProcess::Running;
    }
    bool running() { return running(runtimeFolder()); }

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

    // The most memory the program has held, from the system's count.
    qint64 peakMemoryKB() const
    {
        QFile status(u"/proc/%1/status"_s.arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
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

// A copy started from a terminal without the desktop's runtime folder, on the same files:
// it hands over to the running copy where it can reach it, and where it cannot it names
// that copy and does not start. Either way the running copy's files are untouched.
TEST_F(ProgramLifeTest, ACopyWithAnotherRuntimeFolderHandsOverOrRefusesAndNothingIsLost)
{
    start();
    ASSERT_TRUE(running()) << output().toStdString();
    const QString settings = data() + u"/desktop.json"_s;
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes(settings);
    ASSERT_FALSE(before.isEmpty());

    const QString otherRuntime = home.filePath(u"terminal-run"_s);
    ASSERT_TRUE(QDir().mkpath(otherRuntime));
    QFile::setPermissions(otherRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess second;
    QProcessEnvironment terminal = environment;
    terminal.insert(u"XDG_RUNTIME_DIR"_s, otherRuntime);
    second.setProcessEnvironment(terminal);
    second.start(QString::fromUtf8(KIVO_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError())
                    .contains(u"Kivo Ads is already running; its window was brought to the front."_s));
    EXPECT_EQ(program.state(), QProcess::Running);

    // The running copy's socket is out of reach (another machine on a shared home would be).
    const QString moved = runtimeFolder() + u"-moved"_s;
    ASSERT_TRUE(QDir().rename(runtimeFolder(), moved));
    QProcess third;
    third.setProcessEnvironment(terminal);
    third.setProcessChannelMode(QProcess::MergedChannels);
    third.start(QString::fromUtf8(KIVO_PROGRAM), {});
    ASSERT_TRUE(third.waitForStarted(10000));
    QString said;
    const QDeadlineTimer deadline(60000);
    while (!said.contains(u"cannot start"_s) && !deadline.hasExpired() && third.state() == QProcess::Running) {
        third.waitForReadyRead(1000);
        said += QString::fromLocal8Bit(third.readAll());
    }
    EXPECT_TRUE(said.contains(u"Kivo Ads is already running on these files (process %1 on "_s.arg(program.processId())))
        << said.toStdString();
    // Its alert waits for an answer; the quit signal ends it there.
    ::kill(pid_t(third.processId()), SIGTERM);
    ASSERT_TRUE(third.waitForFinished(30000));
    ASSERT_TRUE(QDir().rename(moved, runtimeFolder()));

    EXPECT_EQ(bytes(settings), before) << "the later copies wrote nothing";
    expectCleanExitAfter(SIGTERM);
    EXPECT_TRUE(QDir(otherRuntime).isEmpty()) << "the later copies left no lock behind";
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
    // Named in full, so the user can find it and move it aside.
    EXPECT_TRUE(output().contains(u"The file “%1” couldn’t be opened: It is not a regular file."_s.arg(settings)))
        << output().toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(30000)) << "still running after the signal";
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(settings).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
}

// What stands at the login entry is read at every launch: a pipe there held the start up
// for good, a device or a huge file filled the memory. The client starts, keeps the
// thing aside and quits on a signal as usual.
TEST_F(ProgramLifeTest, APipeADeviceOrAHugeFileAtTheLoginEntryNeitherHoldsNorFillsTheStart)
{
    const struct
    {
        const char *what;
        std::function<void(const QString &)> make;
        bool link = false;
    } cases[] = {
        {"pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"link to /dev/zero", [](const QString &path) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path)); }, true},
        {"1.2 GB file",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(1200) * 1024 * 1024)); // sparse: no disk taken
         }},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(autostartEntry()).absolutePath()));
    for (const auto &c : cases) {
        QFile::remove(autostartEntry());
        c.make(autostartEntry());
        log.clear();
        start();
        ASSERT_TRUE(running()) << c.what << output().toStdString();
        // Far below the entry's size, and a small part of what reading it took.
        EXPECT_LT(peakMemoryKB(), 1024 * 1024) << c.what;
        expectCleanExitAfter(SIGTERM);
        EXPECT_EQ(runtimeEntries(), QStringList()) << c.what;
        // The wish to open at login is on: the entry is ours now, whatever was there kept aside.
        EXPECT_TRUE(QFileInfo(autostartEntry()).isFile() && !QFileInfo(autostartEntry()).isSymLink()) << c.what;
        const QDir autostart(QFileInfo(autostartEntry()).absolutePath());
        const QStringList aside = autostart.entryList({u"*.broken-*"_s}, QDir::AllEntries | QDir::System);
        EXPECT_EQ(aside.size(), c.link ? 0 : 1) << c.what << ": a link is replaced, anything else kept";
        for (const QString &name : aside)
            QFile::remove(autostart.filePath(name));
    }
}

// A pipe at the lock path blocked the start in open(); a link to a device kept the lock
// reading at full speed. Either is moved aside and the client runs.
TEST_F(ProgramLifeTest, APipeOrADeviceAtTheLockPathIsMovedAsideAndTheClientRuns)
{
    const QString lock = lockPath(runtimeFolder());
    for (const bool pipe : {true, false}) {
        for (const QString &entry : runtimeEntries())
            QFile::remove(runtimeFolder() + u'/' + entry);
        if (pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QFile::link(u"/dev/zero"_s, lock));
        }
        log.clear();
        start();
        ASSERT_TRUE(running()) << "pipe " << pipe << output().toStdString();
        expectCleanExitAfter(SIGTERM);
        EXPECT_EQ(runtimeEntries().filter(u".lock.broken-"_s).size(), 1) << "pipe " << pipe;
    }
}

// The sweep at start removes what writes of ours left, beside a followed link's target
// too, and nothing of the user's, whatever its name.
TEST_F(ProgramLifeTest, TheStartRemovesOurLeftoversAndKeepsTheUsersFiles)
{
    ASSERT_TRUE(QDir().mkpath(data()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(autostartEntry()).absolutePath()));
    const QString elsewhere = home.filePath(u"dotfiles"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The user keeps the defaults with their dotfiles.
    put(elsewhere + u"/defaults.json"_s, "{}");
    ASSERT_TRUE(QFile::link(elsewhere + u"/defaults.json"_s, defaultsFile()));
    const QStringList users{data() + u"/desktop.json.backup"_s, configFolder() + u"/defaults.json.before"_s,
                            autostartEntry() + u".orig01"_s};
    const QStringList ours{data() + u"/desktop.json.kivo-tmp-AbC123"_s, elsewhere + u"/defaults.json.kivo-tmp-XyZ789"_s,
                           autostartEntry() + u".kivo-tmp-Q1w2E3"_s};
    for (const QString &path : users + ours)
        put(path, "half");

    start();
    ASSERT_TRUE(running()) << output().toStdString();
    expectCleanExitAfter(SIGTERM);
    for (const QString &path : users) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), "half") << path.toStdString();
    }
    for (const QString &path : ours)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

// With a relative runtime folder, or with the fallback folders made beforehand by another
// user, copies started from two folders still meet: the later one hands over and ends.
TEST_F(ProgramLifeTest, TwoLaunchesFromTwoFoldersMeetWhateverTheRuntimeFolder)
{
    const QString temp = home.filePath(u"tmp"_s);
    ASSERT_TRUE(QDir().mkpath(temp));
    environment.insert(u"TMPDIR"_s, temp);
    const QString user = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    const QStringList fallbacks{temp + u"/runtime-"_s + user,
                                u"%1/%2-%3"_s.arg(temp, QString::fromLatin1(kivo::build::appID)).arg(::getuid())};
    const bool root = ::geteuid() == 0;
    for (const char *runtime : {"relative", "taken by another user", "a link"}) {
        const QString how = QString::fromLatin1(runtime);
        if (how == u"taken by another user"_s && !root)
            continue; // only root can make a folder for another user
        for (const QString &folder : fallbacks) {
            QFile::remove(folder);
            QDir(folder).removeRecursively();
        }
        QString lockFolder = fallbacks.first();
        if (how == u"relative"_s) {
            environment.insert(u"XDG_RUNTIME_DIR"_s, u"run"_s);
        } else {
            environment.remove(u"XDG_RUNTIME_DIR"_s);
            for (const QString &folder : fallbacks) {
                const QByteArray path = QFile::encodeName(folder);
                if (how == u"a link"_s) {
                    ASSERT_EQ(::symlink(QFile::encodeName(runtimeFolder()).constData(), path.constData()), 0);
                } else {
                    ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
                    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
                }
            }
        }
        log.clear();
        start(program, home.filePath(u"a"_s));
        if (how != u"relative"_s) {
            // Found through the note the first copy left in the user's config folder.
            const QString note = configFolder() + u"/runtime-folder"_s;
            ASSERT_TRUE(test::waitUntil([&] {
                return QFileInfo::exists(note) || program.state() != QProcess::Running;
            })) << how.toStdString();
            QFile file(note);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << how.toStdString() << output().toStdString();
            lockFolder = QString::fromLocal8Bit(file.readAll().trimmed());
            EXPECT_FALSE(fallbacks.contains(lockFolder)) << how.toStdString();
        }
        ASSERT_TRUE(running(lockFolder)) << how.toStdString() << output().toStdString();

        QProcess second;
        start(second, home.filePath(u"b"_s));
        ASSERT_TRUE(second.waitForFinished(60000)) << how.toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << how.toStdString();
        EXPECT_EQ(second.exitCode(), 0) << how.toStdString() << second.readAll().constData();
        EXPECT_EQ(program.state(), QProcess::Running) << how.toStdString();
        expectCleanExitAfter(SIGTERM);
        // Qt makes the relative folder for its own use; our lock is never there.
        for (const char *started : {"a", "b"})
            EXPECT_FALSE(QFileInfo::exists(lockPath(home.filePath(QString::fromLatin1(started) + u"/run"_s))))
                << how.toStdString();
        EXPECT_TRUE(QDir(runtimeFolder()).isEmpty()) << how.toStdString() << ": nothing through the link";
    }
}

} // namespace
