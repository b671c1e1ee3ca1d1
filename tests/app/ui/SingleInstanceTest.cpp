/*
 * Runs several copies of SingleInstance in one process, over real lock files and sockets in a
 * temporary folder. The copy whose claim() returns first listens; a later one with the same id and
 * folder gets handedOver, and its request comes out of the first copy as showRequested while the
 * event loop runs. A Heard is therefore connected before the later copy claims, and waitFor then
 * turns the loop. Other cases put a leftover file, a held lock, a folder or a raw socket client in
 * the way.
 */
#include "app/ui/SingleInstance.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using kivo::SingleInstance;

namespace {

const QString appID = QStringLiteral("com.pelorin.test");

// Counts the show requests a copy hears.
struct Heard
{
    // The lambda holds `this` and the connection names no context object, so a Heard must stay
    // where it was made, uncopied, for as long as its instance can emit.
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
    // The count runs from the moment Heard was connected, not from this call: a wait for a second
    // request passes 2, not 1.
    while (heard.count < count && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return heard.count >= count;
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

    SingleInstance second(appID, folder.path());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
    // waitFor returns as soon as the count reaches one, so this equality is what catches a request
    // already heard twice.
    EXPECT_EQ(shown.count, 1);

    // Each later copy is heard, not only the first.
    SingleInstance third(appID, folder.path());
    EXPECT_EQ(third.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown, 5000, 2));
}

TEST_F(SingleInstanceTest, NamesCarryTheApplicationIdAndTheUser)
{
    SingleInstance instance(appID, folder.path());
    // The folder and the id go in by one call and the user number by the next. For user 1000 in
    // /tmp/x the lock is /tmp/x/com.pelorin.test-1000.lock.
    const QString name = QStringLiteral("%1/%2-%3").arg(folder.path(), appID).arg(::getuid());
    EXPECT_EQ(instance.lockPath(), name + QStringLiteral(".lock"));
    EXPECT_EQ(instance.socketPath(), name + QStringLiteral(".socket"));
}

TEST_F(SingleInstanceTest, ACopyThatEndedLeavesTheWayFree)
{
    {
        SingleInstance gone(appID, folder.path());
        ASSERT_EQ(gone.claim(), SingleInstance::Claim::first);
    }
    // A socket file left behind by a copy that died without cleaning up.
    SingleInstance probe(appID, folder.path());
    // The probe never claims; it only tells the path, where a plain file now stands in the way of
    // a listening socket.
    QFile leftover(probe.socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance next(appID, folder.path());
    ASSERT_EQ(next.claim(), SingleInstance::Claim::first);
    Heard shown(next);
    SingleInstance later(appID, folder.path());
    EXPECT_EQ(later.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
}

TEST_F(SingleInstanceTest, OnlyTheShowMessageIsHeard)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);

    // The right word without its newline, a line that only begins with it, and 200 bytes without a
    // line end: none may count as a request.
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
    SingleInstance second(appID, folder.path());
    second.setLaunchToken(token);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::handedOver);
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
    // value(1) also gives an empty token for a missing entry; the wait for two requests above is
    // what proves the entry exists.
    EXPECT_EQ(shown.tokens.value(1), SingleInstance::LaunchToken{});
}

TEST_F(SingleInstanceTest, OnlyPlainTokensAreTaken)
{
    // Row by row: both values taken; an unknown key skipped without losing the other; a space or a
    // tab inside a value refuses it; an empty value; 257 bytes, too long; a last line without its
    // newline.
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
    EXPECT_EQ(SingleInstance::message({"line\nbreak", "ok"}), QByteArray("show\nactivation-token=ok\n"));
}

TEST_F(SingleInstanceTest, OtherApplicationIdsDoNotMeet)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    SingleInstance other(QStringLiteral("com.example.other"), folder.path());
    EXPECT_EQ(other.claim(), SingleInstance::Claim::first);
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not the
// calling test. The file is flushed and closed on return, so a claim() made next sees all the
// bytes.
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
        SingleInstance later(appID, here.path());
        EXPECT_EQ(later.claim(), SingleInstance::Claim::handedOver);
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
    // flock ties the lock to this open file, not to the process, so another open of the same file
    // in this process meets it as it would a stranger's. LOCK_NB fails at once instead of
    // blocking.
    ASSERT_EQ(::flock(owner, LOCK_EX | LOCK_NB), 0);

    // No copy listens here, yet the answer is handedOver: a held lock counts even when its content
    // names nobody, and the file has to survive.
    EXPECT_EQ(next.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(QFileInfo::exists(next.lockPath()));
    ::close(owner);
}

TEST_F(SingleInstanceTest, AFolderAtTheSocketPathIsMovedAside)
{
    SingleInstance first(appID, folder.path());
    // The child makes the folder non-empty, so a plain file removal or rmdir could not clear the
    // path.
    ASSERT_TRUE(QDir().mkpath(first.socketPath() + QStringLiteral("/inside")));

    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    Heard shown(first);
    SingleInstance later(appID, folder.path());
    EXPECT_EQ(later.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));

    const QFileInfoList aside = QDir(folder.path()).entryInfoList({QStringLiteral("*.socket.broken-*")}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(aside.first().filePath() + QStringLiteral("/inside")));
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
    // The client never writes, so only the server's side can end the connection; 30 s is the upper
    // bound of the wait, not the expected time.
    EXPECT_TRUE(kivo::test::waitUntil([&closed] { return closed; }, 30000));

    SingleInstance later(appID, folder.path());
    EXPECT_EQ(later.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown));
}

} // namespace
