// The built program under a StatusNotifierItem host, as desktops with a D-Bus tray run it:
// a watcher of the test's own on a bus of the test's own, where the tray item registers
// and whose host reads the item's menu over D-Bus.
#include "support/WaitUntil.h"
#include "support/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace Qt::Literals::StringLiterals;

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
    if (properties.contains(u"label"_s))
        labels << properties.value(u"label"_s).toString();
}

// What a host shows of a com.canonical.dbusmenu label.
QString shownText(const QString &label)
{
    QString text;
    for (qsizetype at = 0; at < label.size(); ++at) {
        if (label.at(at) == u'_' && at + 1 < label.size())
            ++at;
        text += label.at(at);
    }
    return text;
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
        bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
        ASSERT_TRUE(bus.waitForStarted(10000));
        while (!bus.canReadLine())
            ASSERT_TRUE(bus.waitForReadyRead(10000)) << "the bus did not start";
        address = QString::fromLatin1(bus.readLine().trimmed());
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, u"kivo-test-watcher"_s));
        ASSERT_TRUE(connection->isConnected());
        ASSERT_TRUE(connection->registerService(u"org.kde.StatusNotifierWatcher"_s));
        ASSERT_TRUE(connection->registerObject(u"/StatusNotifierWatcher"_s, &watcher,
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
            QDBusConnection::disconnectFromBus(u"kivo-test-watcher"_s);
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
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, folder.filePath(u"data"_s));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString::fromUtf8(KIVO_PROGRAM), {});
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
    ASSERT_TRUE(waitUntil([&] { return !watcher.items.isEmpty(); }))
        << "the item never registered: " << program.readAll().constData();
    const QString item = watcher.items.constFirst();

    QDBusMessage get =
        QDBusMessage::createMethodCall(item, u"/StatusNotifierItem"_s, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.kde.StatusNotifierItem"_s << u"Menu"_s;
    const QDBusMessage menuReply = call(get);
    ASSERT_EQ(menuReply.type(), QDBusMessage::ReplyMessage) << menuReply.errorMessage().toStdString();
    const QString menuPath =
        menuReply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    ASSERT_NE(menuPath, u"/NO_DBUSMENU"_s);
    ASSERT_FALSE(menuPath.isEmpty());

    // What a host does as the user opens the menu.
    QDBusMessage aboutToShow =
        QDBusMessage::createMethodCall(item, menuPath, u"com.canonical.dbusmenu"_s, u"AboutToShow"_s);
    aboutToShow << 0;
    call(aboutToShow);
    QDBusMessage layout = QDBusMessage::createMethodCall(item, menuPath, u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
    layout << 0 << -1 << QStringList{u"label"_s};
    const QDBusMessage layoutReply = call(layout);
    ASSERT_EQ(layoutReply.type(), QDBusMessage::ReplyMessage) << layoutReply.errorMessage().toStdString();
    QStringList labels;
    collectLabels(layoutReply.arguments().value(1).value<QDBusArgument>(), labels);
    EXPECT_TRUE(labels.contains(u"Show sales in tray"_s)) << labels.join(u", ").toStdString();
    EXPECT_TRUE(labels.contains(u"Quit Kivo Ads"_s)) << labels.join(u", ").toStdString();
    // A name with "&" reads as written where the host shows it: "_" marks a mnemonic there
    // (and "__" an underscore), "&" is a letter.
    QStringList shown;
    for (const QString &label : std::as_const(labels))
        shown << shownText(label);
    EXPECT_TRUE(shown.contains(u"STN \u2014 S\u00E3o Tom\u00E9 & Pr\u00EDncipe Dobra"_s))
        << labels.filter(u"STN"_s).join(u", ").toStdString();
    // Nor does the "&" itself become the mnemonic of a doubled escape.
    EXPECT_TRUE(labels.filter(u"_&"_s).isEmpty()) << labels.filter(u"_&"_s).join(u", ").toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().constData();
}

} // namespace

#include "StatusNotifierTest.moc"
