// The built program under a StatusNotifierItem host, as desktops with a D-Bus tray run it:
// a watcher of the test's own on a bus of the test's own, where the tray item registers
// and whose host reads the item's menu over D-Bus.
#include "support/TrayWatcher.h"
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
        const QString failed = bus.start();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        if (!display.start())
            GTEST_SKIP() << "no X server (Xvfb) here";
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    void start()
    {
        QProcessEnvironment environment = display.environment(QProcessEnvironment::systemEnvironment());
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, folder.filePath(u"data"_s));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString::fromUtf8(KIVO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    QTemporaryDir folder;
    TrayWatcherBus bus{u"kivo-test-watcher"_s};
    StatusNotifierWatcher &watcher = bus.watcher;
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
    const QDBusMessage menuReply = bus.call(get);
    ASSERT_EQ(menuReply.type(), QDBusMessage::ReplyMessage) << menuReply.errorMessage().toStdString();
    const QString menuPath =
        menuReply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    ASSERT_NE(menuPath, u"/NO_DBUSMENU"_s);
    ASSERT_FALSE(menuPath.isEmpty());

    // What a host does as the user opens the menu.
    QDBusMessage aboutToShow =
        QDBusMessage::createMethodCall(item, menuPath, u"com.canonical.dbusmenu"_s, u"AboutToShow"_s);
    aboutToShow << 0;
    bus.call(aboutToShow);
    QDBusMessage layout = QDBusMessage::createMethodCall(item, menuPath, u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
    layout << 0 << -1 << QStringList{u"label"_s};
    const QDBusMessage layoutReply = bus.call(layout);
    ASSERT_EQ(layoutReply.type(), QDBusMessage::ReplyMessage) << layoutReply.errorMessage().toStdString();
    QStringList labels;
    for (const auto &[id, properties] : menuItems(layoutReply.arguments().value(1).value<QDBusArgument>())) {
        if (properties.contains(u"label"_s))
            labels << properties.value(u"label"_s).toString();
    }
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
    // The watcher answers what the program asks of it as it quits, so the loop runs meanwhile.
    ASSERT_TRUE(waitUntil([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().constData();
}

} // namespace
