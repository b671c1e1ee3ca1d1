// The built program under a StatusNotifierItem host, as desktops with a D-Bus tray run it:
// a watcher of the test's own on a bus of the test's own, where the tray item registers
// and whose host reads the item's menu over D-Bus.
#include "support/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace kivo::test;

namespace {

// The desktop's side: says a host shows items, and keeps the ones that register.
class FakeWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items; }

    QStringList items;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // An item may give its object path instead of its service.
        items << (service.startsWith(QLatin1Char('/')) ? message.service() : service);
        Q_EMIT StatusNotifierItemRegistered(items.constLast());
    }
    void RegisterStatusNotifierHost(const QString &) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();
};

bool pumpUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

// The labels of a com.canonical.dbusmenu layout: (ia{sv}av), children as variants.
void collectLabels(const QDBusArgument &node, QStringList &labels)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    node.endArray();
    node.endStructure();
    if (properties.contains(QStringLiteral("label")))
        labels << properties.value(QStringLiteral("label")).toString();
}

class StatusNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"dbus-daemon", "Xvfb"}) {
            if (!XvfbDisplay::installed(QString::fromLatin1(tool)))
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(folder.isValid());
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(bus.waitForStarted(10000));
        while (!bus.canReadLine())
            ASSERT_TRUE(bus.waitForReadyRead(10000)) << "the bus did not start";
        address = QString::fromLatin1(bus.readLine().trimmed());
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("kivo-test-watcher")));
        ASSERT_TRUE(connection->isConnected());
        ASSERT_TRUE(connection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        ASSERT_TRUE(connection->registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                                   | QDBusConnection::ExportAllSignals));
        if (!display.start())
            GTEST_SKIP() << "no X server (Xvfb) here";
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
        if (connection)
            QDBusConnection::disconnectFromBus(QStringLiteral("kivo-test-watcher"));
        connection.reset();
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            if (!bus.waitForFinished(5000))
                bus.kill();
            bus.waitForFinished(5000);
        }
    }

    void start()
    {
        QProcessEnvironment environment = display.environment(QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("PELORIN_DESKTOP_DATA"), folder.filePath(QStringLiteral("data")));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(KIVO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // A call to the program, answered while the test's own bus objects keep answering too.
    QDBusMessage call(const QDBusMessage &message) const
    {
        // The program may be asking the watcher something at the same time: the test's
        // own objects go on answering while it waits.
        return connection->call(message, QDBus::BlockWithGui, 20000);
    }

    QTemporaryDir folder;
    QProcess bus;
    QString address;
    std::unique_ptr<QDBusConnection> connection;
    FakeWatcher watcher;
    XvfbDisplay display;
    QProcess program;
};

TEST_F(StatusNotifierTest, TheItemExportsItsMenuForTheHostToShow)
{
    start();
    ASSERT_TRUE(pumpUntil([&] { return !watcher.items.isEmpty(); }))
        << "the item never registered: " << program.readAll().constData();
    const QString item = watcher.items.constFirst();

    QDBusMessage get =
        QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusMessage menuReply = call(get);
    ASSERT_EQ(menuReply.type(), QDBusMessage::ReplyMessage) << menuReply.errorMessage().toStdString();
    const QString menuPath =
        menuReply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    ASSERT_NE(menuPath, QStringLiteral("/NO_DBUSMENU"));
    ASSERT_FALSE(menuPath.isEmpty());

    // What a host does as the user opens the menu.
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(item, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                              QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    call(aboutToShow);
    QDBusMessage layout = QDBusMessage::createMethodCall(item, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                         QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList{QStringLiteral("label")};
    const QDBusMessage layoutReply = call(layout);
    ASSERT_EQ(layoutReply.type(), QDBusMessage::ReplyMessage) << layoutReply.errorMessage().toStdString();
    QStringList labels;
    collectLabels(layoutReply.arguments().value(1).value<QDBusArgument>(), labels);
    EXPECT_TRUE(labels.contains(QStringLiteral("Show sales in tray"))) << labels.join(u", ").toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Quit Kivo Ads"))) << labels.join(u", ").toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().constData();
}

} // namespace

#include "StatusNotifierTest.moc"
