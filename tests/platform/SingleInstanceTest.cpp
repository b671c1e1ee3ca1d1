#include "platform/SingleInstance.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

using kivo::SingleInstance;

namespace {

const QString appID = u"com.pelorin.test"_s;

// Counts the show requests a copy hears.
struct Heard
{
    explicit Heard(SingleInstance &instance)
    {
        QObject::connect(&instance, &SingleInstance::showRequested, [this](const SingleInstance::LaunchToken &token) {
            ++count;
            tokens << token;
        });
    }
    int count = 0;
    QList<SingleInstance::LaunchToken> tokens;
};

// Lets the event loop run until `count` requests were heard or some time has passed.
bool waitFor(const Heard &heard, int milliseconds = 5000, int count = 1)
{
    const QDeadlineTimer deadline(milliseconds);
    while (heard.count < count && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return heard.count >= count;
}

// A later copy's claim, made in a thread of its own: the first copy answers from its
// event loop, which this thread keeps running meanwhile.
SingleInstance::Claim claimAside(const QString &folder, const SingleInstance::LaunchToken &token = {})
{
    SingleInstance::Claim claim = SingleInstance::Claim::first;
    std::unique_ptr<QThread> thread(QThread::create([&claim, folder, token] {
        SingleInstance later(appID, folder);
        later.setLaunchToken(token);
        claim = later.claim();
    }));
    thread->start();
    while (!thread->isFinished()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    thread->wait();
    return claim;
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, FirstCopyRunsAndALaterOneHandsOverItsShowRequest)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
    EXPECT_EQ(shown.count, 1);

    // Each later copy is heard, not only the first.
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown, 5000, 2));
}

TEST_F(SingleInstanceTest, NamesCarryTheApplicationIdAndTheUser)
{
    SingleInstance instance(appID, folder.path());
    const QString name = u"%1/%2-%3"_s.arg(folder.path(), appID).arg(::getuid());
    EXPECT_EQ(instance.lockPath(), name + u".lock"_s);
    EXPECT_EQ(instance.socketPath(), name + u".socket"_s);
}

TEST_F(SingleInstanceTest, ACopyThatEndedLeavesTheWayFree)
{
    {
        SingleInstance gone(appID, folder.path());
        ASSERT_EQ(gone.claim(), SingleInstance::Claim::first);
    }
    // A socket file left behind by a copy that died without cleaning up.
    SingleInstance probe(appID, folder.path());
    QFile leftover(probe.socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance next(appID, folder.path());
    ASSERT_EQ(next.claim(), SingleInstance::Claim::first);
    Heard shown(next);
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
}

TEST_F(SingleInstanceTest, OnlyTheShowMessageIsHeard)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    for (const QByteArray &message : {QByteArray("show"), QByteArray("show me\n"), QByteArray(200, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(message);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    EXPECT_FALSE(waitFor(shown, 300));
}

TEST_F(SingleInstanceTest, TheLaunchersTokenTravelsWithTheShowRequest)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    const SingleInstance::LaunchToken token{"kde-launcher-42-host-kivo-ads_TIME123456", "9d1c-activation"};
    EXPECT_EQ(claimAside(folder.path(), token), SingleInstance::Claim::handedOver);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(shown.tokens.value(0), token);

    // The show line leads, so a running copy that knows only that line still shows.
    EXPECT_TRUE(SingleInstance::message(token).startsWith(SingleInstance::showMessage));
    // A copy that sends the show line alone is heard without a token.
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(SingleInstance::showMessage);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    ASSERT_TRUE(waitFor(shown, 5000, 2));
    EXPECT_EQ(shown.tokens.value(1), SingleInstance::LaunchToken{});
}

TEST_F(SingleInstanceTest, OnlyPlainTokensAreTaken)
{
    const struct
    {
        QByteArray message;
        SingleInstance::LaunchToken token;
    } cases[] = {
        {"show\nstartup-id=id_TIME1\nactivation-token=abc\n", {"id_TIME1", "abc"}},
        {"show\nactivation-token=abc\nunknown=1\n", {{}, "abc"}},
        {"show\nstartup-id=has space\nactivation-token=tab\there\n", {}},
        {"show\nstartup-id=\n", {}},
        {"show\nstartup-id=" + QByteArray(257, 'x') + "\n", {}},
        {"show\nstartup-id=unfinished", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SingleInstance::tokenOf(c.message), c.token) << c.message.constData();
    // A token that could not be read back is not sent at all.
    EXPECT_EQ(SingleInstance::message({"line\nbreak", "ok"}), QByteArray("show\nactivation-token=ok\n\n"));
}

TEST_F(SingleInstanceTest, OtherApplicationIdsDoNotMeet)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    SingleInstance other(u"com.example.other"_s, folder.path());
    EXPECT_EQ(other.claim(), SingleInstance::Claim::first);
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A lock file naming no copy: cut off by a crash while it was written, or planted.
TEST_F(SingleInstanceTest, ALockNamingNoRunningCopyIsTakenOver)
{
    for (const QByteArray &content : {QByteArray(), QByteArray("garbage\n\x01\x02")}) {
        QTemporaryDir here;
        SingleInstance next(appID, here.path());
        put(next.lockPath(), content);

        ASSERT_EQ(next.claim(), SingleInstance::Claim::first) << content.constData();
        Heard shown(next);
        EXPECT_EQ(claimAside(here.path()), SingleInstance::Claim::handedOver);
        EXPECT_TRUE(waitFor(shown)) << "the copy that took over listens";
    }
}

TEST_F(SingleInstanceTest, AnUnreadableLockItsOwnerStillHoldsIsLeftAlone)
{
    SingleInstance next(appID, folder.path());
    put(next.lockPath(), QByteArray());
    // A copy holds its lock from the moment it makes the file, before it writes its name.
    const int owner = ::open(QFile::encodeName(next.lockPath()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(owner, 0);
    ASSERT_EQ(::flock(owner, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(next.claim(), SingleInstance::Claim::unanswered);
    EXPECT_TRUE(QFileInfo::exists(next.lockPath()));
    ::close(owner);
}

TEST_F(SingleInstanceTest, AFolderAtTheSocketPathIsMovedAside)
{
    SingleInstance first(appID, folder.path());
    ASSERT_TRUE(QDir().mkpath(first.socketPath() + u"/inside"_s));

    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));

    const QFileInfoList aside = QDir(folder.path()).entryInfoList({u"*.socket.broken-*"_s}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(aside.first().filePath() + u"/inside"_s));
}

TEST_F(SingleInstanceTest, ASilentConnectionIsClosed)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    QLocalSocket silent;
    bool closed = false;
    QObject::connect(&silent, &QLocalSocket::disconnected, [&closed] { closed = true; });
    silent.connectToServer(first.socketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));
    EXPECT_TRUE(kivo::test::waitUntil([&closed] { return closed; }, 30000));

    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
}

// A raw connection to `path`, left as it is: -1 when it could not even be started.
int connectTo(const QString &path, bool wait)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 && wait) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listenAt(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A copy whose message is lost (taken and dropped unread) has not handed over: with the
// first still holding its lock it says so, and once the first has gone it runs itself.
TEST_F(SingleInstanceTest, OnlyAnAnswerCountsAsHandedOver)
{
    for (const bool firstLeaves : {false, true}) {
        QTemporaryDir here;
        SingleInstance later(appID, here.path());
        QLockFile owner(later.lockPath());
        ASSERT_TRUE(owner.tryLock(0));
        const int listener = listenAt(later.socketPath());
        ASSERT_GE(listener, 0);
        std::thread stuck([&] {
            const int taken = ::accept(listener, nullptr, nullptr);
            ::close(taken);
            if (firstLeaves) {
                ::unlink(QFile::encodeName(later.socketPath()).constData());
                owner.unlock();
            }
        });

        const SingleInstance::Claim claim = later.claim();
        stuck.join();
        ::close(listener);
        EXPECT_EQ(claim, firstLeaves ? SingleInstance::Claim::first : SingleInstance::Claim::unanswered)
            << "first leaves: " << firstLeaves;
        if (firstLeaves) {
            Heard shown(later);
            EXPECT_EQ(claimAside(here.path()), SingleInstance::Claim::handedOver);
            EXPECT_TRUE(waitFor(shown));
        }
    }
}

// With no runtime folder the lock must not land wherever a copy happens to start.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderCopiesStartedFromAnywhereStillMeet)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const QString savedCurrent = QDir::currentPath();
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    // Qt's own fallback is taken by something it refuses.
    const QString qtFallback = folder.filePath(u"runtime-"_s + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
    put(qtFallback, "not a folder");
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"a"_s));
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"b"_s));

    ASSERT_TRUE(QDir::setCurrent(folder.filePath(u"a"_s)));
    SingleInstance first(appID);
    const SingleInstance::Claim firstClaim = first.claim();
    Heard shown(first);
    ASSERT_TRUE(QDir::setCurrent(folder.filePath(u"b"_s)));
    const SingleInstance::Claim secondClaim = claimAside({});
    const bool heard = waitFor(shown);

    QDir::setCurrent(savedCurrent);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemp);
    EXPECT_EQ(firstClaim, SingleInstance::Claim::first);
    EXPECT_EQ(secondClaim, SingleInstance::Claim::handedOver);
    EXPECT_TRUE(heard);
    const QString own = folder.filePath(u"%1-%2"_s.arg(appID).arg(::getuid()));
    EXPECT_EQ(QFileInfo(first.lockPath()).absolutePath(), own);
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(SingleInstanceTest, AFallbackFolderOpenToOthersIsNotUsed)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    put(folder.filePath(u"runtime-"_s + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name)), "not a folder");
    const QString own = folder.filePath(u"%1-%2"_s.arg(appID).arg(::getuid()));
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);

    SingleInstance instance(appID);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemp);
    EXPECT_TRUE(instance.lockPath().isEmpty());
    EXPECT_TRUE(instance.socketPath().isEmpty());
    // It runs, unguarded and saying so, and leaves nothing behind where it started.
    const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::first);
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// The first copy, run by the test below in a process of its own with few descriptors
// to spare: it waits for one show request.
constexpr char floodFolder[] = "KIVO_TEST_FLOOD_FOLDER";

int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Idle connections that exhaust the first copy's descriptors must not silence it: a
// later copy is still heard, and told so.
TEST_F(SingleInstanceTest, AFloodOfIdleConnectionsLeavesTheFirstCopyListening)
{
    if (qEnvironmentVariableIsSet(floodFolder)) {
        SingleInstance first(appID, qEnvironmentVariable(floodFolder));
        ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
        Heard shown(first);
        rlimit limit = {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        limit.rlim_cur = rlim_t(openDescriptors() + 3);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        std::printf("listening\n");
        std::fflush(stdout);
        EXPECT_TRUE(waitFor(shown, 30000));
        return;
    }

    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(floodFolder), folder.path());
    first.setProcessEnvironment(environment);
    first.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=SingleInstanceTest.AFloodOfIdleConnectionsLeavesTheFirstCopyListening"_s});
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("listening") && first.waitForReadyRead(60000))
        output += first.readAllStandardOutput();
    ASSERT_TRUE(output.contains("listening")) << output.constData();

    const QString socket = u"%1/%2-%3.socket"_s.arg(folder.path(), appID).arg(::getuid());
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(connectTo(socket, false));
    // Let the first copy meet the flood before the later copy comes.
    QThread::msleep(300);
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    for (const int fd : idle) {
        if (fd >= 0)
            ::close(fd);
    }

    ASSERT_TRUE(first.waitForFinished(60000));
    output += first.readAll();
    EXPECT_EQ(first.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace
