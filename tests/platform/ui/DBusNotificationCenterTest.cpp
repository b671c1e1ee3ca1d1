/*
 * Drives a notification centre, and the alert notifier on top of it, against a server object in
 * the test's own process, with a private dbus-daemon between the two. The fixture starts that
 * daemon and opens two named connections to it, one for the server and one for the client, so
 * calls and signals cross a real bus. The server owns its name only after publish(), which lets a
 * test have the service present, absent or late. Its signals come back through the centre, and for
 * alerts on to the notifier's openRequested. Anything the bus should start on demand has to be on
 * disk before the base SetUp runs.
 */
#include "platform/ui/DBusNotificationCenter.h"

#include "alerts/AlertsCenter.h"
#include "alerts/AlertsSeenMemory.h"
#include "alerts/SystemAlertNotifier.h"
#include "platform/NotificationService.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;
using kivo::test::waitUntil;

namespace {

// The ids a centre reported, by signal.
struct Reported
{
    // The connections capture this and are tied only to the centre's lifetime, so a Reported must
    // not be moved or copied and has to live for as long as the centre may still emit.
    explicit Reported(NotificationCenter *center)
    {
        QObject::connect(center, &NotificationCenter::clicked, [this](quint32 id) { clicked << id; });
        QObject::connect(center, &NotificationCenter::closed, [this](quint32 id) { closed << id; });
    }
    QList<quint32> clicked;
    QList<quint32> closed;
};

// A notification service of our own on the private bus: it keeps what it was asked to
// show and lets the test click and close.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Notify fills this by position, so the order of the fields has to match the braces there.
    struct Shown
    {
        QString appName, icon, summary, body;
        uint replaces = 0;
        QStringList actions;
        QVariantMap hints;
    };

    // A QDBusConnection is a handle to a shared connection, so this copy and the fixture's
    // serviceBus are one peer on the bus. A test can therefore give up the name through serviceBus
    // while the object stays registered.
    explicit FakeNotificationService(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // The object is exported before the name is taken, so a client that reacts to the name's new
    // owner already finds something to call. If the export fails the name is not asked for.
    bool publish()
    {
        return m_bus.registerObject(u"/org/freedesktop/Notifications"_s, this, QDBusConnection::ExportAllSlots)
               && m_bus.registerService(u"org.freedesktop.Notifications"_s);
    }

    void emitSignal(const QString &name, const QVariantList &arguments) { emitFrom(m_bus, name, arguments); }

    // Takes the connection as an argument so that a peer which does not own the service name can
    // send the very same signal; only the sender on the message then differs.
    static void emitFrom(QDBusConnection bus, const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, name);
        signal.setArguments(arguments);
        bus.send(signal);
    }

    QList<Shown> shown;
    QList<uint> closedByClient;
    // Plain text by default. A test that wants markup adds body-markup before it creates the
    // centre, so the answer is right whenever the centre asks.
    QStringList capabilities{u"actions"_s, u"body"_s};

public Q_SLOTS:
    // The unnamed int is needed for the slot to match the signature of the D-Bus call. The size is
    // read after the append, so the first post gets 100 + 1 = 101 and the second 102. A post that
    // replaces another also gets a new number here, not the one it replaced.
    uint Notify(const QString &appName, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        shown.append({appName, icon, summary, body, replaces, actions, hints});
        return uint(100 + shown.size());
    }
    QStringList GetCapabilities() { return capabilities; }
    // Only records the id; no NotificationClosed signal follows, so a test that wants one sends it
    // itself.
    void CloseNotification(uint id) { closedByClient << id; }

private:
    QDBusConnection m_bus;
};

// A session bus of the test's own, so nothing of the desktop's is seen or touched.
class DBusNotificationCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gives b1 a history with one known alert. The answers below list "old" again and expect
        // no post for it, and the tests that dereference seen.seen(b1) rely on this entry being
        // there.
        seen.save({u"old"_s}, u"b1"_s);
        QObject::connect(&notifier, &SystemAlertNotifier::openRequested,
                         [this](const QString &brandID) { opened << brandID; });
        ASSERT_TRUE(folder.isValid());
        const QString config = folder.filePath(u"bus.conf"_s);
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Services the bus starts on demand are those a test puts in its folder first.
        QDir(folder.path()).mkdir(u"services"_s);
        // Both %1 become the folder's path: the socket is created in the folder and the on-demand
        // services are read from its subfolder. The policy lets any peer own any name and send to
        // any other, which the server needs to take its name and the client to call it.
        file.write(u"<busconfig><type>session</type><listen>unix:dir=%1</listen><servicedir>%1/services</servicedir>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>"_s.arg(folder.path())
                       .toUtf8());
        // Closed before the daemon starts, so that the whole configuration is on disk when it is
        // read.
        file.close();
        // With --nofork the daemon stays the direct child of this QProcess, so TearDown's kill
        // reaches it. The address goes to standard output, the only place the test learns it from.
        daemon.start(u"dbus-daemon"_s, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
        if (!daemon.waitForStarted(5000))
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(waitUntil([this] { return daemon.canReadLine(); }));
        // The trim removes the line's newline, which would otherwise become part of the address.
        address = QString::fromUtf8(daemon.readLine().trimmed());
        // Qt keeps connections by name for the whole process, and asking for a name in use gives
        // back the existing connection. TearDown has to release these names, or the next test
        // would be handed a connection to a daemon that is gone.
        serviceBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, u"service"_s));
        clientBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, u"client"_s));
        ASSERT_TRUE(serviceBus->isConnected() && clientBus->isConnected());
        service = std::make_unique<FakeNotificationService>(*serviceBus);
    }

    // Also runs when SetUp skipped or failed early, so the pointers may still be null here. The
    // centre goes first, whether the notifier or the fixture holds it, then the server, then the
    // handles: a bus connection closes only when its last handle is dropped, after which the names
    // can be released. The daemon is killed last and waited for, so it has ended before its folder
    // is removed.
    void TearDown() override
    {
        notifier.setCenter(nullptr);
        center.reset();
        service.reset();
        serviceBus.reset();
        clientBus.reset();
        QDBusConnection::disconnectFromBus(u"service"_s);
        QDBusConnection::disconnectFromBus(u"client"_s);
        QDBusConnection::disconnectFromBus(u"intruder"_s);
        daemon.kill();
        daemon.waitForFinished();
    }

    // The service is published first, so the centre finds an owner for the name from the start.
    // Tests of a missing or late service call create themselves.
    void makeCenter()
    {
        ASSERT_TRUE(service->publish());
        center = DBusNotificationCenter::create(*clientBus, u"Kivo Ads"_s, u"com.pelorin.desktop"_s,
                                                u"com.pelorin.desktop"_s);
        ASSERT_NE(center, nullptr);
    }

    // Posts and waits for the service's id.
    std::optional<quint32> post(const QString &title, const QString &body, quint32 replaces = 0)
    {
        // The callback writes to these locals by reference, so it must run before post returns. A
        // wait that runs out gives nullopt, just like an answer without an id.
        bool answered = false;
        std::optional<quint32> id;
        center->notify(title, body, replaces, [&](std::optional<quint32> given) {
            answered = true;
            id = given;
        });
        waitUntil([&] { return answered; });
        return id;
    }

    QTemporaryDir folder;
    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> serviceBus;
    std::unique_ptr<QDBusConnection> clientBus;
    std::unique_ptr<FakeNotificationService> service;
    std::unique_ptr<DBusNotificationCenter> center;

    // A business's alerts on their way to the desktop.
    test::MemoryDefaults defaults;
    // Members are built in the order they are declared and destroyed in reverse. The notifier
    // refers to running and preferences, and alerts to api, seen, the notifier and the clock, so
    // each has to stay below what it uses.
    Preferences preferences{defaults};
    NotificationService running;
    SystemAlertNotifier notifier{running, preferences};
    test::FakeAPI api;
    AlertsSeenMemory seen;
    test::ManualClock clock;
    AlertsCenter alerts{api, seen, &notifier, clock};
    QStringList opened;
};

TEST_F(DBusNotificationCenterTest, TheServiceIsFollowedAsItComesAndGoes)
{
    // A centre is created even with no service on the bus; it just reports itself unavailable.
    center = DBusNotificationCenter::create(*clientBus, u"Kivo Ads"_s, {}, {});
    ASSERT_NE(center, nullptr);
    EXPECT_FALSE(center->available());
    int changes = 0;
    QObject::connect(center.get(), &NotificationCenter::serviceChanged, [&] { ++changes; });

    ASSERT_TRUE(service->publish());
    ASSERT_TRUE(waitUntil([&] { return center->available(); }));
    EXPECT_EQ(post(u"late"_s, u"body"_s), std::optional<quint32>(101));

    serviceBus->unregisterService(u"org.freedesktop.Notifications"_s);
    ASSERT_TRUE(waitUntil([&] { return !center->available(); }));
    // One change for the service coming and one for it going; the post in between must not count
    // as a change.
    EXPECT_EQ(changes, 2);
}

TEST_F(DBusNotificationCenterTest, PostsAClickableNotificationAndHearsItsClick)
{
    makeCenter();
    Reported reported(center.get());

    const auto id = post(u"Sales dropped"_s, u"Acme & Co"_s);
    ASSERT_EQ(id, std::optional<quint32>(101));
    const auto &shown = service->shown.at(0);
    EXPECT_EQ(shown.appName, u"Kivo Ads"_s);
    EXPECT_EQ(shown.icon, u"com.pelorin.desktop"_s);
    EXPECT_EQ(shown.summary, u"Sales dropped"_s);
    // One action, given as a key followed by its label. The key is what the service sends back
    // with a click.
    EXPECT_EQ(shown.actions, (QStringList{u"default"_s, QString()}));
    EXPECT_EQ(shown.hints.value(u"desktop-entry"_s).toString(), u"com.pelorin.desktop"_s);
    EXPECT_EQ(shown.replaces, 0u);
    // Only the replaced id is of interest. The fake answers this post with 102, but the signals
    // below still use 101, the first one.
    post(u"Sales dropped"_s, u"Acme & Co"_s, 101);
    EXPECT_EQ(service->shown.at(1).replaces, 101u);

    // Signals from one sender arrive in order, so once the close is reported both actions have
    // been handled. A single 101 in clicked then shows that the unknown action was dropped rather
    // than still on its way.
    service->emitSignal(u"ActionInvoked"_s, {uint(101), u"other-action"_s});
    service->emitSignal(u"ActionInvoked"_s, {uint(101), u"default"_s});
    service->emitSignal(u"NotificationClosed"_s, {uint(101), uint(2)});
    ASSERT_TRUE(waitUntil([&] { return !reported.closed.isEmpty(); }));
    EXPECT_EQ(reported.clicked, QList<quint32>{101});
    EXPECT_EQ(reported.closed, QList<quint32>{101});
}

TEST_F(DBusNotificationCenterTest, MarkupInTheBodyIsEscapedWhereTheServiceReadsIt)
{
    service->capabilities << u"body-markup"_s;
    makeCenter();
    // The same kind of markup goes into the title and the body, to show that only the body is
    // escaped: the title arrives with its tags as typed.
    post(u"<b>Title</b>"_s, u"<img src=\"x\"> & more"_s);
    ASSERT_EQ(service->shown.size(), 1);
    EXPECT_EQ(service->shown.at(0).summary, u"<b>Title</b>"_s);
    EXPECT_EQ(service->shown.at(0).body, u"&lt;img src=&quot;x&quot;&gt; &amp; more"_s);
}

TEST_F(DBusNotificationCenterTest, WithoutMarkupTheBodyIsLeftAsItIs)
{
    makeCenter();
    // This body holds nothing that escaping would change, so it tells nothing either way; the
    // second one does, as its & would arrive as &amp;.
    post(u"first"_s, u"x"_s); // by now the capabilities are in
    post(u"second"_s, u"Acme & Co"_s);
    ASSERT_EQ(service->shown.size(), 2);
    EXPECT_EQ(service->shown.at(1).body, u"Acme & Co"_s);
}

TEST_F(DBusNotificationCenterTest, ClicksFromAnotherProgramOnTheBusAreIgnored)
{
    makeCenter();
    Reported reported(center.get());
    // A third peer that does not own the service name. The two signals carry different ids, 101
    // and 102, so the list tells which of them got through. Neither id was ever posted: the centre
    // reports clicks by sender and action, not by what it has shown.
    auto intruder = QDBusConnection::connectToBus(address, u"intruder"_s);
    FakeNotificationService::emitFrom(intruder, u"ActionInvoked"_s, {uint(101), u"default"_s});
    // The real service's signal after it shows that the intruder's was delivered first and dropped.
    service->emitSignal(u"ActionInvoked"_s, {uint(102), u"default"_s});
    ASSERT_TRUE(waitUntil([&] { return !reported.clicked.isEmpty(); }));
    EXPECT_EQ(reported.clicked, QList<quint32>{102});
}

TEST_F(DBusNotificationCenterTest, NotificationsAreAllowedWhileTheServiceAnswers)
{
    makeCenter();
    EXPECT_TRUE(test::runTask(center->authorize()));
    // The test does not wait for the centre to notice the loss before it asks again.
    serviceBus->unregisterService(u"org.freedesktop.Notifications"_s);
    EXPECT_FALSE(test::runTask(center->authorize()));
}

TEST_F(DBusNotificationCenterTest, ANewAlertIsPostedOnceAndItsClickOpensItsBusiness)
{
    makeCenter();
    // The notifier owns the centre from here on, so post() can no longer be used and the centre is
    // reached through notifier.center().
    notifier.setCenter(std::move(center));
    ASSERT_TRUE(test::runTask(notifier.setEnabled(true)));

    // Three alerts and one expected post: "old" is in the seen memory from SetUp and "read" is
    // marked read by the answer, which leaves "new".
    api.answer(AlertsCenter::path, R"({"alerts":[{"alert_id":"old","title":"Seen before"},
        {"alert_id":"new","title":"Meta spend is up","body":"Three campaigns spent faster."},
        {"alert_id":"read","title":"Already read","read":true}]})");
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    ASSERT_TRUE(waitUntil([&] { return !service->shown.isEmpty(); }));
    ASSERT_EQ(service->shown.size(), 1);
    EXPECT_EQ(service->shown.at(0).summary, u"Meta spend is up"_s);
    // The name given to load comes first, on a line of its own, then the alert's body.
    EXPECT_EQ(service->shown.at(0).body, u"Shop One\nThree campaigns spent faster."_s);

    // Once the service has given its id, a click on it opens the business.
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    // A call answered after it shows that no second post went out before it.
    EXPECT_TRUE(test::runTask(notifier.center()->authorize()));
    EXPECT_EQ(service->shown.size(), 1);
    service->emitSignal(u"ActionInvoked"_s, {uint(101), u"default"_s});
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{u"b1"_s});
}

TEST_F(DBusNotificationCenterTest, AlertsThatFoundNoServiceAreShownWhenOneStarts)
{
    // The client starts first, with notifications on from an earlier run.
    preferences.setNotifyAlerts(true);
    notifier.setCenter(DBusNotificationCenter::create(*clientBus, u"Kivo Ads"_s, {}, {}));
    ASSERT_NE(notifier.center(), nullptr);
    EXPECT_FALSE(running.running());

    api.answer(AlertsCenter::path, R"({"alerts":[{"alert_id":"old","title":"Seen before"},
        {"alert_id":"new","title":"Meta spend is up"}]})");
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    // An alert that reached no service is not remembered as seen; that is what allows it to be
    // shown later.
    EXPECT_FALSE(seen.seen(u"b1"_s)->contains(u"new"_s));

    // Shown as the service takes its name, not at the next refresh.
    ASSERT_TRUE(service->publish());
    ASSERT_TRUE(waitUntil([&] { return !service->shown.isEmpty(); }));
    EXPECT_TRUE(running.running());
    ASSERT_EQ(service->shown.size(), 1);
    EXPECT_EQ(service->shown.at(0).summary, u"Meta spend is up"_s);

    // Announced once; a click opens the business and takes the bubble away.
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    // A call answered after it shows that no second post went out before it.
    EXPECT_TRUE(test::runTask(notifier.center()->authorize()));
    EXPECT_EQ(service->shown.size(), 1);
    service->emitSignal(u"ActionInvoked"_s, {uint(101), u"default"_s});
    // The close has to cross the bus, so by the time it is recorded the request to open, made in
    // this process, is expected to be there already.
    ASSERT_TRUE(waitUntil([&] { return !service->closedByClient.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{u"b1"_s});
    EXPECT_EQ(service->closedByClient, QList<uint>{101});

    serviceBus->unregisterService(u"org.freedesktop.Notifications"_s);
    EXPECT_TRUE(waitUntil([this] { return !running.running(); }));
}

// The bus offers a notification service it cannot start: a daemon installed but failing,
// as one without a display does.
class FailingActivationTest : public DBusNotificationCenterTest
{
protected:
    // The service file is written before the base SetUp starts the daemon. The base's own mkdir
    // then finds the folder in place, and its failure is ignored.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkdir(u"services"_s);
        QFile file(folder.filePath(u"services/org.freedesktop.Notifications.service"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The program exits at once without taking the name, so each attempt to start the service
        // fails.
        file.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
        file.close();
        DBusNotificationCenterTest::SetUp();
    }
};

TEST_F(FailingActivationTest, AnAlertTheServiceCouldNotShowWaitsForOneThatAnswers)
{
    preferences.setNotifyAlerts(true);
    notifier.setCenter(DBusNotificationCenter::create(*clientBus, u"Kivo Ads"_s, {}, {}));
    ASSERT_NE(notifier.center(), nullptr);
    // Offered on demand, so taken to be there until a post says otherwise.
    EXPECT_TRUE(running.running());

    api.answer(AlertsCenter::path, R"({"alerts":[{"alert_id":"old","title":"Seen before"},
        {"alert_id":"new","title":"Meta spend is up"}]})");
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    // The bus could not start the service: the post failed, and the desktop has no
    // working service as far as the menus and the sheet tell.
    ASSERT_TRUE(waitUntil([this] { return !running.running(); }, 30000));
    EXPECT_FALSE(seen.seen(u"b1"_s)->contains(u"new"_s));
    // A refresh while the service still cannot start must not mark the alert as seen either.
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    EXPECT_FALSE(seen.seen(u"b1"_s)->contains(u"new"_s));

    // The test's server takes the name directly, with no start by the bus, so the failing program
    // no longer matters.
    ASSERT_TRUE(service->publish());
    ASSERT_TRUE(waitUntil([this] { return running.running(); }));
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    ASSERT_TRUE(waitUntil([&] { return !service->shown.isEmpty(); }));
    EXPECT_EQ(service->shown.at(0).summary, u"Meta spend is up"_s);
    // The fake records a post before its answer travels back, so seeing it in shown does not yet
    // mean it is remembered. Without this wait the next load could run too early to prove that
    // nothing is posted twice.
    ASSERT_TRUE(waitUntil([&] { return seen.seen(u"b1"_s)->contains(u"new"_s); }));
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    // A call answered after it shows that no second post went out before it.
    EXPECT_TRUE(test::runTask(notifier.center()->authorize()));
    EXPECT_EQ(service->shown.size(), 1);
}

// The bus offers a service whose program fails at first and is mended while the client
// runs, as when the desktop's daemon is installed or fixed.
class MendedActivationTest : public DBusNotificationCenterTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkdir(u"services"_s);
        writeProgram("exit 1\n");
        QFile file(folder.filePath(u"services/org.freedesktop.Notifications.service"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file names a path, not a fixed program. The script behind it can be replaced while
        // the daemon runs, with no need for the daemon to read its configuration again.
        file.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=" + QFile::encodeName(program()) + "\n");
        file.close();
        DBusNotificationCenterTest::SetUp();
    }

    QString program() const { return folder.filePath(u"notifications"_s); }
    QString mark(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Replaces the whole script under the same path. It is closed before it can be run, since
    // Linux refuses to execute a file that is open for writing.
    void writeProgram(const QByteArray &body) const
    {
        QFile file(program());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_F(MendedActivationTest, TheNextAlertStartsTheServiceAgainAndWhatWaitedIsShownOnce)
{
    preferences.setNotifyAlerts(true);
    notifier.setCenter(DBusNotificationCenter::create(*clientBus, u"Kivo Ads"_s, {}, {}));
    ASSERT_NE(notifier.center(), nullptr);

    api.answer(AlertsCenter::path, R"({"alerts":[{"alert_id":"old","title":"Seen before"},
        {"alert_id":"new","title":"Meta spend is up"}]})");
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    ASSERT_TRUE(waitUntil([this] { return !running.running(); }, 30000));

    // Mended meanwhile: the program stays until a server of the test's takes the name.
    writeProgram(
        u"touch '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\n"_s.arg(mark("started"), mark("taken")).toUtf8());
    // "newer" is the alert that causes another attempt to start the service, while "new" is still
    // waiting from the failed one. Both must come out of this single refresh.
    api.answer(AlertsCenter::path, R"({"alerts":[{"alert_id":"old","title":"Seen before"},
        {"alert_id":"new","title":"Meta spend is up"},{"alert_id":"newer","title":"Google spend is up"}]})");
    test::runTask(alerts.load(u"b1"_s, u"Shop One"_s));
    ASSERT_TRUE(waitUntil([this] { return QFile::exists(mark("started")); }, 30000))
        << "the bus was not asked to start the service again";
    // The name is taken while the script is still looping, and only then is the script let go, so
    // the start the bus is waiting for is still under way when an owner appears.
    ASSERT_TRUE(service->publish());
    QFile(mark("taken")).open(QIODevice::WriteOnly);

    ASSERT_TRUE(
        waitUntil([&] { return seen.seen(u"b1"_s)->contains(u"newer"_s) && seen.seen(u"b1"_s)->contains(u"new"_s); }));
    EXPECT_TRUE(running.running());
    // A call answered after them shows that no second post went out before it.
    EXPECT_TRUE(test::runTask(notifier.center()->authorize()));
    QStringList summaries;
    for (const auto &shown : std::as_const(service->shown))
        summaries << shown.summary;
    // The waiting alert and the new one may arrive in either order, so the titles are sorted
    // before comparing. A double post would show up as a third entry.
    summaries.sort();
    EXPECT_EQ(summaries, (QStringList{u"Google spend is up"_s, u"Meta spend is up"_s}));
}

} // namespace

#include "DBusNotificationCenterTest.moc"
