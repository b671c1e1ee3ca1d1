#include "platform/SingleInstance.h"
#include "platform/RuntimeFolder.h"
#include "support/ManualClock.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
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
using kivo::test::ManualClock;
using kivo::test::waitUntil;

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

// Lets the event loop run until `count` requests were heard.
bool waitFor(const Heard &heard, int count = 1)
{
    return waitUntil([&heard, count] { return heard.count >= count; });
}

// For waits that must run out: each look at this clock moves it on by a second. What
// sleeps on it never wakes.
class HurriedClock final : public ManualClock
{
public:
    qint64 monotonicMs() const override { return m_looked += 1000; }

private:
    mutable qint64 m_looked = 0;
};

// A later copy's claim, made in a thread of its own: the first copy answers from its
// event loop, which this thread keeps running meanwhile. Its clock stands still, so it
// waits for the answer however long the first copy takes.
SingleInstance::Claim claimAside(const QString &folder, const SingleInstance::LaunchToken &token = {},
                                 const QStringList &guarded = {})
{
    SingleInstance::Claim claim = SingleInstance::Claim::first;
    std::unique_ptr<QThread> thread(QThread::create([&claim, folder, token, guarded] {
        ManualClock clock;
        SingleInstance later(appID, folder, clock);
        later.setLaunchToken(token);
        later.setGuardedFolders(guarded);
        claim = later.claim();
    }));
    thread->start();
    EXPECT_TRUE(waitUntil([&thread] { return thread->isFinished(); }, 120000));
    thread->wait();
    return claim;
}

// Sets environment variables for as long as it lives.
class Environment
{
public:
    Environment() = default;
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char *name, const QString &value)
    {
        save(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char *name)
    {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

class SingleInstanceTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    ManualClock clock;
};

TEST_F(SingleInstanceTest, FirstCopyRunsAndALaterOneHandsOverItsShowRequest)
{
    SingleInstance first(appID, folder.path(), clock);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
    EXPECT_EQ(shown.count, 1);

    // Each later copy is heard, not only the first.
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown, 2));
}

TEST_F(SingleInstanceTest, NamesCarryTheApplicationIdAndTheUser)
{
    SingleInstance instance(appID, folder.path(), clock);
    const QString name = u"%1/%2-%3"_s.arg(folder.path(), appID).arg(::getuid());
    EXPECT_EQ(instance.lockPath(), name + u".lock"_s);
    EXPECT_EQ(instance.socketPath(), name + u".socket"_s);
}

TEST_F(SingleInstanceTest, ACopyThatEndedLeavesTheWayFree)
{
    {
        SingleInstance gone(appID, folder.path(), clock);
        ASSERT_EQ(gone.claim(), SingleInstance::Claim::first);
    }
    // A socket file left behind by a copy that died without cleaning up.
    SingleInstance probe(appID, folder.path(), clock);
    QFile leftover(probe.socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance next(appID, folder.path(), clock);
    ASSERT_EQ(next.claim(), SingleInstance::Claim::first);
    Heard shown(next);
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
}

TEST_F(SingleInstanceTest, OnlyTheShowMessageIsHeard)
{
    SingleInstance first(appID, folder.path(), clock);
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
    // Those connections are ahead of a later copy's in the queue and end before it.
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(shown.count, 1);
}

TEST_F(SingleInstanceTest, TheLaunchersTokenTravelsWithTheShowRequest)
{
    SingleInstance first(appID, folder.path(), clock);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    const SingleInstance::LaunchToken token{"kde-launcher-42-host-kivo-ads_TIME123456", "9d1c-activation"};
    EXPECT_EQ(claimAside(folder.path(), token), SingleInstance::Claim::handedOver);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(shown.tokens.value(0), token);

    // The show line leads, so a running copy that knows only that line still shows.
    EXPECT_TRUE(kivo::ShowRequest::message(token).startsWith(kivo::ShowRequest::showLine));
    // A copy that sends the show line alone is heard without a token.
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(kivo::ShowRequest::showLine);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    ASSERT_TRUE(waitFor(shown, 2));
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
        EXPECT_EQ(kivo::ShowRequest::tokenOf(c.message), c.token) << c.message.constData();
    // A token that could not be read back is not sent at all.
    EXPECT_EQ(kivo::ShowRequest::message({"line\nbreak", "ok"}), QByteArray("show\nactivation-token=ok\n\n"));
}

TEST_F(SingleInstanceTest, OtherApplicationIdsDoNotMeet)
{
    SingleInstance first(appID, folder.path(), clock);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    SingleInstance other(u"com.example.other"_s, folder.path(), clock);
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
        // Taken over only once it has been there a while: its owner may just be writing it.
        HurriedClock hurried;
        SingleInstance next(appID, here.path(), hurried);
        put(next.lockPath(), content);

        ASSERT_EQ(next.claim(), SingleInstance::Claim::first) << content.constData();
        Heard shown(next);
        EXPECT_EQ(claimAside(here.path()), SingleInstance::Claim::handedOver);
        EXPECT_TRUE(waitFor(shown)) << "the copy that took over listens";
    }
}

TEST_F(SingleInstanceTest, AnUnreadableLockItsOwnerStillHoldsIsLeftAlone)
{
    HurriedClock hurried;
    SingleInstance next(appID, folder.path(), hurried);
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
    SingleInstance first(appID, folder.path(), clock);
    ASSERT_TRUE(QDir().mkpath(first.socketPath() + u"/inside"_s));

    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));

    const QFileInfoList aside = QDir(folder.path()).entryInfoList({u"*.socket.broken-*"_s}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(aside.first().filePath() + u"/inside"_s));
}

// Whether the other end has closed the connection, seen at once.
bool hungUp(int fd)
{
    pollfd state = {fd, POLLIN, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLIN)) != 0;
}

TEST_F(SingleInstanceTest, ASilentConnectionIsClosedOnceItHasBeenIdleForItsTime)
{
    SingleInstance first(appID, folder.path(), clock);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    QLocalSocket silent;
    silent.connectToServer(first.socketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));
    // Taken, and its idle time started.
    ASSERT_TRUE(waitUntil([this] { return clock.sleeperCount() > 0; }));
    clock.advance(std::chrono::milliseconds(SingleInstance::idleMs - 1));
    EXPECT_FALSE(hungUp(int(silent.socketDescriptor())));
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(hungUp(int(silent.socketDescriptor())));

    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
}

// A raw connection to `path` that says nothing, made without waiting: -1 when the
// queue is full.
int connectTo(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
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
        // Giving up takes the whole hand-over time; a first copy that leaves is waited for.
        HurriedClock hurried;
        ManualClock still;
        SingleInstance later(appID, here.path(), firstLeaves ? static_cast<kivo::Clock &>(still) : hurried);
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

// A copy started from a desktop session and one from a terminal without its runtime
// folder lock in different folders; they meet at the files both would write. Where the
// running copy cannot be reached, the later one names it and does not run.
TEST_F(SingleInstanceTest, CopiesWithTwoRuntimeFoldersMeetAtTheFilesTheyWrite)
{
    QTemporaryDir files;
    QTemporaryDir elsewhere;
    const QStringList guarded{files.path(), files.filePath(u"config"_s)};
    ASSERT_TRUE(QDir().mkpath(guarded.last()));
    auto first = std::make_unique<SingleInstance>(appID, folder.path(), clock);
    first->setGuardedFolders(guarded);
    ASSERT_EQ(first->claim(), SingleInstance::Claim::first);
    Heard shown(*first);

    EXPECT_EQ(claimAside(elsewhere.path(), {"id_TIME1", {}}, guarded), SingleInstance::Claim::handedOver);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(shown.tokens.value(0).startupID, QByteArray("id_TIME1"));

    // The first copy's runtime folder is out of this copy's reach.
    const QString moved = folder.path() + u"-moved"_s;
    ASSERT_TRUE(QDir().rename(folder.path(), moved));
    {
        HurriedClock hurried;
        SingleInstance later(appID, elsewhere.path(), hurried);
        later.setGuardedFolders(guarded);
        EXPECT_EQ(later.claim(), SingleInstance::Claim::unanswered);
        EXPECT_FALSE(later.holdsLock());
        ASSERT_TRUE(later.runningCopy());
        EXPECT_EQ(later.runningCopy()->pid, QCoreApplication::applicationPid());
        EXPECT_FALSE(later.runningCopy()->host.isEmpty());
    }
    EXPECT_EQ(shown.count, 1);
    ASSERT_TRUE(QDir().rename(moved, folder.path()));

    // The locks go with the copy: the next one runs, and the files' folders are as before.
    first.reset();
    EXPECT_EQ(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"config"_s});
    SingleInstance next(appID, elsewhere.path(), clock);
    next.setGuardedFolders(guarded);
    EXPECT_EQ(next.claim(), SingleInstance::Claim::first);
}

// A link planted where the files' lock belongs is moved aside, never opened.
TEST_F(SingleInstanceTest, ALinkAtTheFilesLockIsMovedAside)
{
    QTemporaryDir files;
    const QString target = files.filePath(u"target"_s);
    put(target, "theirs");
    ASSERT_TRUE(QFile::link(target, files.filePath(u"instance.lock"_s)));
    SingleInstance first(appID, folder.path(), clock);
    first.setGuardedFolders({files.path()});
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("theirs"));
    EXPECT_EQ(QDir(files.path()).entryList({u"instance.lock.broken-*"_s}, QDir::AllEntries | QDir::System).size(), 1);
}

// Whether the folder is this user's alone, as the lock's folder must be.
bool privateToUs(const QString &folder)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

QString userName()
{
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

// A first copy started from one working folder under `root`, a later one from another,
// with the environment as it stands: the later one must hand over. Gives the folder of
// the first copy's lock.
QString meetFromTwoFolders(const QString &root)
{
    const QString saved = QDir::currentPath();
    EXPECT_TRUE(QDir(root).mkpath(u"a"_s) && QDir(root).mkpath(u"b"_s));
    ManualClock clock;
    QString lockFolder;
    {
        EXPECT_TRUE(QDir::setCurrent(root + u"/a"_s));
        SingleInstance first(appID, {}, clock);
        const SingleInstance::Claim claim = first.claim();
        EXPECT_EQ(claim, SingleInstance::Claim::first) << first.problem().toStdString();
        Heard shown(first);
        EXPECT_TRUE(QDir::setCurrent(root + u"/b"_s));
        if (claim == SingleInstance::Claim::first) {
            EXPECT_EQ(claimAside({}), SingleInstance::Claim::handedOver);
            EXPECT_TRUE(waitFor(shown));
        }
        lockFolder = QFileInfo(first.lockPath()).absolutePath();
    }
    QDir::setCurrent(saved);
    EXPECT_TRUE(QDir::isAbsolutePath(lockFolder)) << lockFolder.toStdString();
    EXPECT_TRUE(privateToUs(lockFolder)) << lockFolder.toStdString();
    for (const char *started : {"/a", "/b"})
        EXPECT_EQ(QDir(root + QString::fromLatin1(started)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    return lockFolder;
}

// The runtime folder is ignored when relative (the XDG rule) or missing; copies started
// from anywhere still meet, in Qt's fallback or, when that is taken, one of ours beside it.
TEST_F(SingleInstanceTest, WithoutAUsableRuntimeFolderCopiesStartedFromAnywhereStillMeet)
{
    for (const bool relative : {true, false}) {
        QTemporaryDir root;
        Environment environment;
        environment.set("TMPDIR", root.path());
        environment.set("XDG_CONFIG_HOME", root.filePath(u"config"_s));
        if (relative)
            environment.set("XDG_RUNTIME_DIR", u"run"_s);
        else
            environment.unset("XDG_RUNTIME_DIR");
        const QString qtFallback = root.filePath(u"runtime-"_s + userName());
        // Without a runtime folder, Qt's own fallback is taken by something it refuses.
        if (!relative)
            put(qtFallback, "not a folder");
        const QString ownFallback = root.filePath(u"%1-%2"_s.arg(appID).arg(::getuid()));

        EXPECT_EQ(meetFromTwoFolders(root.path()), relative ? qtFallback : ownFallback) << "relative " << relative;
    }
}

// The fallback folders were made beforehand by someone else, as a link or open to
// others: the copies meet in a folder nobody could have made for them, the same one at
// every start, found through a note in the user's own config folder.
TEST_F(SingleInstanceTest, FallbackFoldersTakenByOthersLeadToAFolderOfOurOwn)
{
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char *how;
        int mode;
        bool link;
        bool foreign;
    } cases[] = {
        {"a link", 0700, true, false},
        {"open to all", 0777, false, false},
        {"another user's, 0755", 0755, false, true},
        {"another user's, 0777", 0777, false, true},
    };
    for (const auto &c : cases) {
        if (c.foreign && !root)
            continue; // only root can make a folder for another user
        QTemporaryDir here;
        Environment environment;
        environment.set("TMPDIR", here.path());
        environment.set("XDG_CONFIG_HOME", here.filePath(u"config"_s));
        environment.unset("XDG_RUNTIME_DIR");
        const QString elsewhere = here.filePath(u"elsewhere"_s);
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
        const QStringList taken{here.filePath(u"runtime-"_s + userName()),
                                here.filePath(u"%1-%2"_s.arg(appID).arg(::getuid()))};
        for (const QString &folder : taken) {
            const QByteArray path = QFile::encodeName(folder);
            if (c.link) {
                ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), path.constData()), 0);
                continue;
            }
            ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
            ASSERT_EQ(::chmod(path.constData(), mode_t(c.mode)), 0);
            if (c.foreign) {
                ASSERT_EQ(::lchown(path.constData(), 65534, 65534), 0);
            }
        }

        const QString first = meetFromTwoFolders(here.path());
        EXPECT_FALSE(taken.contains(first)) << c.how;
        EXPECT_FALSE(first.startsWith(elsewhere)) << c.how;
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << c.how;
        EXPECT_EQ(meetFromTwoFolders(here.path()), first) << c.how << ": found again at the next start";
        const QString note = here.filePath(u"config/%1/runtime-folder"_s.arg(appID));
        struct stat info = {};
        ASSERT_EQ(::lstat(QFile::encodeName(note).constData(), &info), 0) << c.how;
        EXPECT_EQ(info.st_mode & 07777, 0600u) << c.how;
    }
}

// The note of the remembered folder is ours alone: a link planted in its place is
// replaced, and the file it names keeps its bytes. What a cut-short write of the note
// left goes at the next start.
TEST_F(SingleInstanceTest, ALinkAtTheRuntimeFolderNoteIsReplacedNotWrittenThrough)
{
    QTemporaryDir here;
    Environment environment;
    environment.set("TMPDIR", here.path());
    environment.set("XDG_CONFIG_HOME", here.filePath(u"config"_s));
    environment.unset("XDG_RUNTIME_DIR");
    for (const QString &taken :
         {here.filePath(u"runtime-"_s + userName()), here.filePath(u"%1-%2"_s.arg(appID).arg(::getuid()))})
        put(taken, "not a folder");
    const QString own = here.filePath(u"config/"_s + appID);
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
    const QString victim = here.filePath(u"victim"_s);
    put(victim, "precious");
    const QString note = own + u"/runtime-folder"_s;
    ASSERT_TRUE(QFile::link(victim, note));
    const QString leftover = note + u".kivo-tmp-Ab12Cd"_s;
    put(leftover, "half");

    SingleInstance first(appID, {}, clock);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first) << first.problem().toStdString();
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(note).isSymLink());
    QFile written(note);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QFile::encodeName(QFileInfo(first.lockPath()).absolutePath()) + '\n');
    EXPECT_FALSE(QFileInfo::exists(leftover));

    // A leftover of a later crash goes with the sweep at start, not only when a folder is chosen.
    put(leftover, "half");
    kivo::RuntimeFolder::removeLeftovers(appID);
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

// With no private folder to be had at all, no copy runs: an unguarded one could have
// two copies write the same files.
TEST_F(SingleInstanceTest, WithNoPlaceForALockNoCopyRuns)
{
    Environment environment;
    environment.set("TMPDIR", folder.path());
    environment.unset("XDG_RUNTIME_DIR");
    for (const QString &taken :
         {folder.filePath(u"runtime-"_s + userName()), folder.filePath(u"%1-%2"_s.arg(appID).arg(::getuid()))})
        put(taken, "not a folder");
    // Nor can a note be kept: the config folder is a file.
    put(folder.filePath(u"config"_s), "not a folder");
    environment.set("XDG_CONFIG_HOME", folder.filePath(u"config"_s));

    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (int copy = 0; copy < 2; ++copy) {
        SingleInstance instance(appID, {}, clock);
        EXPECT_EQ(instance.claim(), SingleInstance::Claim::noLock);
        EXPECT_FALSE(instance.problem().isEmpty());
        EXPECT_FALSE(instance.holdsLock());
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// QLockFile reads what stands at its path: a pipe there blocked it for good, a link to
// a device kept it reading. Such a thing is moved aside and the copy runs.
TEST_F(SingleInstanceTest, APipeOrADeviceAtTheLockPathIsMovedAside)
{
    const struct
    {
        const char *what;
        std::function<bool(const QByteArray &)> make;
        mode_t type;
    } cases[] = {
        {"pipe", [](const QByteArray &path) { return ::mkfifo(path.constData(), 0600) == 0; }, S_IFIFO},
        {"link to /dev/zero", [](const QByteArray &path) { return ::symlink("/dev/zero", path.constData()) == 0; },
         S_IFLNK},
    };
    for (const auto &c : cases) {
        QTemporaryDir here;
        SingleInstance first(appID, here.path(), clock);
        ASSERT_TRUE(c.make(QFile::encodeName(first.lockPath()))) << c.what;

        ASSERT_EQ(first.claim(), SingleInstance::Claim::first) << c.what;
        EXPECT_TRUE(first.holdsLock());
        Heard shown(first);
        EXPECT_EQ(claimAside(here.path()), SingleInstance::Claim::handedOver) << c.what;
        EXPECT_TRUE(waitFor(shown)) << c.what;

        const QStringList aside = QDir(here.path()).entryList({u"*.lock.broken-*"_s}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1) << c.what;
        struct stat info = {};
        ASSERT_EQ(::lstat(QFile::encodeName(here.filePath(aside.first())).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.what << ": kept as it was";
    }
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
        // The running copy of a real start, on the real clock.
        kivo::SystemClock clock;
        SingleInstance first(appID, qEnvironmentVariable(floodFolder), clock);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
        Heard shown(first);
        rlimit limit = {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        limit.rlim_cur = rlim_t(openDescriptors() + 3);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        std::printf("listening\n");
        std::fflush(stdout);
        EXPECT_TRUE(waitFor(shown));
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
    // As many as the first copy's queue takes; the rest are refused at once.
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        if (const int fd = connectTo(socket); fd >= 0)
            idle.push_back(fd);
    }
    ASSERT_FALSE(idle.empty());
    // The first copy has met the flood once it lets one go for want of descriptors.
    EXPECT_TRUE(waitUntil([&idle] { return std::any_of(idle.begin(), idle.end(), hungUp); }));
    EXPECT_EQ(claimAside(folder.path()), SingleInstance::Claim::handedOver);
    for (const int fd : idle)
        ::close(fd);

    ASSERT_TRUE(first.waitForFinished(60000));
    output += first.readAll();
    EXPECT_EQ(first.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace
