#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

using kivo::SingleInstance;

namespace {

const QString appID = QStringLiteral("com.pelorin.test");

// Counts the show requests a copy hears.
struct Heard
{
    explicit Heard(SingleInstance &instance)
    {
        QObject::connect(&instance, &SingleInstance::showRequested, [this] { ++count; });
    }
    int count = 0;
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
    EXPECT_EQ(shown.count, 1);

    // Each later copy is heard, not only the first.
    SingleInstance third(appID, folder.path());
    EXPECT_EQ(third.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(waitFor(shown, 5000, 2));
}

TEST_F(SingleInstanceTest, NamesCarryTheApplicationIdAndTheUser)
{
    SingleInstance instance(appID, folder.path());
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

TEST_F(SingleInstanceTest, OtherApplicationIdsDoNotMeet)
{
    SingleInstance first(appID, folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    SingleInstance other(QStringLiteral("com.example.other"), folder.path());
    EXPECT_EQ(other.claim(), SingleInstance::Claim::first);
}

} // namespace
