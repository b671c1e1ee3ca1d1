// A settings file the client cannot accept: the alert names the error, the client quits
// with a failing status, and the file stays exactly as it was.
#include "alerts/SystemAlertNotifier.h"
#include "app/ui/KivoApplication.h"
#include "kit/Error.h"
#include "support/XvfbDisplay.h"
#include "workspaces/DesktopStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

const QString workspaceID = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;

QByteArray settingsFile(int version, int workspaces)
{
    QJsonArray list;
    for (int i = 0; i < workspaces; ++i)
        list.append(QJsonObject{{u"id"_s, workspaceID}, {u"name"_s, u"Shop"_s}});
    const QJsonObject top{{u"version"_s, version},
                          {u"workspaces"_s, list},
                          {u"selectedWorkspace"_s, workspaceID},
                          {u"lastPelorinURL"_s, u"https://kivo.localhost/dashboard"_s},
                          {u"lastSection"_s, u"Workspaces"_s}};
    return QJsonDocument(top).toJson();
}

// The program's own folders inside `home`, its data folder `data`.
QProcessEnvironment programEnvironment(const QTemporaryDir &home, const QString &data, QProcessEnvironment environment)
{
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(u"PELORIN_DESKTOP_DATA"_s, data);
    return environment;
}

struct Case
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const Case &refused, std::ostream *out)
{
    *out << refused.name;
}

class StartupFailureTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        data = home.filePath(u"data"_s);
        ASSERT_TRUE(QDir().mkpath(data));
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes);
    }

    QString settingsPath() const { return data + u"/desktop.json"_s; }

    QByteArray settings() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the store says of the file.
    QString expectedDescription() const
    {
        try {
            DesktopStore store(data);
        } catch (const Error &error) {
            return error.description();
        }
        return {};
    }

    QTemporaryDir home;
    QString data;
};

TEST_P(StartupFailureTest, ShowsTheErrorAndQuitsBeforeAnyWindow)
{
    const QString expected = expectedDescription();
    ASSERT_FALSE(expected.isEmpty()) << "the store accepted the file";

    QStringList shown;
    KivoApplication::Options options;
    options.dataDirectory = data;
    options.showFailure = [&shown](const QString &description) { shown << description; };
    KivoApplication delegate(options);
    const std::optional<int> status = delegate.launch();

    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_EQ(shown, QStringList{expected});
    EXPECT_EQ(delegate.desktopWindow(), nullptr);
    // The menu and the notification handler were in place before the store.
    ASSERT_NE(delegate.mainMenu(), nullptr);
    EXPECT_EQ(delegate.mainMenu()->actions().size(), 4);
    EXPECT_NE(delegate.notifier(), nullptr);
    EXPECT_EQ(settings(), GetParam().bytes);
}

// Temporary files of writes a crash cut short are gone once the one running copy starts.
TEST(StartupLeftoversTest, TheRunningCopyRemovesLeftoverTemporaryFiles)
{
    QTemporaryDir home;
    const QString data = home.filePath(u"data"_s);
    ASSERT_TRUE(QDir().mkpath(data));
    QFile settings(QDir(data).filePath(u"desktop.json"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(settingsFile(2, 1)); // refused: the launch ends before any window
    settings.close();
    const QString leftover = QDir(data).filePath(u"desktop.json.kivo-tmp-k3Xq9Z"_s);
    QFile half(leftover);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write("{\"vers");
    half.close();

    KivoApplication::Options options;
    options.appID = u"test.leftovers"_s;
    options.runtimeFolder = home.path();
    options.dataDirectory = data;
    options.showFailure = [](const QString &) {};
    KivoApplication delegate(options);
    EXPECT_TRUE(delegate.launch().has_value());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(settings.fileName()));
}

// The built program as a user meets it: a modal alert on the screen, answered with Return.
TEST_P(StartupFailureTest, TheProgramShowsItsAlertThenExitsWithAFailingStatus)
{
    if (!test::XvfbDisplay::installed(u"xdotool"_s))
        GTEST_SKIP() << "xdotool is not installed";
    test::XvfbDisplay display;
    if (!display.start())
        GTEST_SKIP() << "no X server (Xvfb) here";

    QProcess program;
    program.setProcessEnvironment(
        programEnvironment(home, data, display.environment(QProcessEnvironment::systemEnvironment())));
    program.start(QString::fromUtf8(KIVO_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Only a mapped window can take the focus; a search may find one still being set up.
    const QStringList found = display.waitForWindows({u"--onlyvisible"_s, u"--name"_s, u"^Kivo Ads$"_s});
    if (found.isEmpty()) {
        const bool ran = program.state() != QProcess::NotRunning;
        program.kill();
        program.waitForFinished(5000);
        FAIL() << "no alert window appeared on " << qPrintable(display.name()) << "; the program "
               << (ran ? "still ran" : "had ended") << ", and wrote:\n"
               << program.readAllStandardError().constData();
    }
    const QString window = found.constFirst();
    // While the alert is up the program waits: nothing has been decided yet.
    EXPECT_FALSE(program.waitForFinished(500));
    // With no window manager the focus is given, not asked for. On a fresh X server the
    // first synthetic key can be lost while the client reads the keyboard map: the key is
    // pressed again until the program is gone.
    for (int attempt = 0; attempt < 5 && program.state() != QProcess::NotRunning; ++attempt) {
        display.run(u"xdotool"_s, {u"windowfocus"_s, window});
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"Return"_s}));
        program.waitForFinished(6000);
    }
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the alert did not take its answer";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardError()).contains(expectedDescription()));
    EXPECT_EQ(settings(), GetParam().bytes);
    // The program made nothing of its own on the way out.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"desktop.json"_s});
}

INSTANTIATE_TEST_SUITE_P(Refused, StartupFailureTest,
                         ::testing::Values(Case{"VersionTwo", settingsFile(2, 1)},
                                           Case{"RepeatedWorkspaceIds", settingsFile(1, 2)},
                                           Case{"NotJSON", QByteArray("{\"version\": 1,")}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Before the event loop runs, QCoreApplication::quit() is ignored: a quit signal while
// the alert waits must still end the program, as any quit does: the alert goes, the lock
// and socket are removed, and the settings file is left as it was.
TEST(StartupFailureSignalTest, ASignalWhileTheAlertWaitsEndsTheProgram)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir home;
        const QString data = home.filePath(u"data"_s);
        ASSERT_TRUE(QDir().mkpath(data));
        const QByteArray refused("{\"version\": 1,");
        {
            QFile file(data + u"/desktop.json"_s);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(refused);
        }
        QProcessEnvironment environment = programEnvironment(home, data, QProcessEnvironment::systemEnvironment());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess program;
        program.setProcessEnvironment(environment);
        // The failure is logged on standard error, which is what waitForReadyRead must watch.
        program.setReadChannel(QProcess::StandardError);
        program.start(QString::fromUtf8(KIVO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));

        // The failure is logged right before the alert shows; nobody will answer it.
        QByteArray errors;
        while (!errors.contains("cannot start") && program.waitForReadyRead(30000))
            errors += program.readAllStandardError();
        ASSERT_TRUE(errors.contains("cannot start")) << errors.constData();
        ::kill(pid_t(program.processId()), signal);

        const bool ended = program.waitForFinished(30000);
        if (!ended)
            program.kill();
        EXPECT_TRUE(ended) << "still running after signal " << signal;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by signal " << signal;
        EXPECT_NE(program.exitCode(), 0) << "the start still failed";
        const QDir runtime(environment.value(u"XDG_RUNTIME_DIR"_s));
        EXPECT_EQ(runtime.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList())
            << "lock and socket are removed, signal " << signal;
        QFile file(data + u"/desktop.json"_s);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), refused);
    }
}

} // namespace
