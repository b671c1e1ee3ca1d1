// The built program under a StatusNotifierItem host, as desktops with a D-Bus tray run it:
// a watcher of the test's own on a bus of the test's own, where the tray item registers
// and whose host reads the item's menu over D-Bus.
#include "support/TrayWatcher.h"
#include "support/WaitUntil.h"
#include "support/WestonSession.h"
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

// The pixmaps of an a(iiay) value: how many there are.
int pixmapCount(const QDBusArgument &pixmaps)
{
    int count = 0;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> bytes;
        pixmaps.endStructure();
        count += width > 0 && height > 0 && !bytes.isEmpty();
    }
    pixmaps.endArray();
    return count;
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
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // The bus, with the watcher on it unless it is to come later.
    void startBus(bool withWatcher = true)
    {
        const QString failed = bus.start(withWatcher);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    void startOnX11()
    {
        if (!display.start())
            GTEST_SKIP() << "no X server (Xvfb) here";
        start(display.environment(QProcessEnvironment::systemEnvironment()));
    }

    void start(QProcessEnvironment environment)
    {
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, folder.filePath(u"data"_s));
        environment.insert(u"QT_LOGGING_RULES"_s, u"com.pelorin.desktop.*.info=true"_s);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString::fromUtf8(KIVO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Everything the program has written so far.
    std::string output()
    {
        log += program.readAll();
        return log.toStdString();
    }

    QVariant itemProperty(const QString &item, const QString &name) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(item, u"/StatusNotifierItem"_s,
                                                          u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << u"org.kde.StatusNotifierItem"_s << name;
        const QDBusMessage reply = bus.call(get);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    // The labels of the item's menu, as a host reads them when the user opens it.
    QStringList menuLabels(const QString &item) const
    {
        const QString menuPath = itemProperty(item, u"Menu"_s).value<QDBusObjectPath>().path();
        EXPECT_NE(menuPath, u"/NO_DBUSMENU"_s);
        EXPECT_FALSE(menuPath.isEmpty());
        QDBusMessage aboutToShow =
            QDBusMessage::createMethodCall(item, menuPath, u"com.canonical.dbusmenu"_s, u"AboutToShow"_s);
        aboutToShow << 0;
        bus.call(aboutToShow);
        QDBusMessage layout =
            QDBusMessage::createMethodCall(item, menuPath, u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
        layout << 0 << -1 << QStringList{u"label"_s};
        const QDBusMessage reply = bus.call(layout);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        QStringList labels;
        for (const auto &[id, properties] : menuItems(reply.arguments().value(1).value<QDBusArgument>())) {
            if (properties.contains(u"label"_s))
                labels << properties.value(u"label"_s).toString();
        }
        return labels;
    }

    // The host starts once the program runs without one; the item comes to it whole.
    void expectALateHostGetsTheWholeItem()
    {
        ASSERT_TRUE(waitUntil([&] { return output().find("no tray on this desktop") != std::string::npos; }))
            << output();
        ASSERT_TRUE(watcher.items.isEmpty());
        const QString failed = bus.addWatcher();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !watcher.items.isEmpty(); })) << "the item never registered: " << output();
        const QString item = watcher.items.constFirst();

        const QStringList labels = menuLabels(item);
        EXPECT_TRUE(labels.contains(u"Show sales in tray"_s)) << labels.join(u", ").toStdString();
        EXPECT_TRUE(labels.contains(u"Quit Kivo Ads"_s)) << labels.join(u", ").toStdString();
        // The tooltip, which carries the figure, and the mark.
        const QDBusArgument tip = itemProperty(item, u"ToolTip"_s).value<QDBusArgument>();
        QString iconName;
        QString title;
        QString text;
        tip.beginStructure();
        tip >> iconName;
        pixmapCount(tip);
        tip >> title >> text;
        tip.endStructure();
        EXPECT_TRUE(title.startsWith(u"Kivo Ads"_s)) << title.toStdString();
        EXPECT_GT(pixmapCount(itemProperty(item, u"IconPixmap"_s).value<QDBusArgument>()), 0);
        EXPECT_EQ(watcher.items.size(), 1);

        ::kill(pid_t(program.processId()), SIGTERM);
        // The watcher answers what the program asks of it as it quits, so the loop runs meanwhile.
        ASSERT_TRUE(waitUntil([&] { return program.state() == QProcess::NotRunning; }));
        EXPECT_EQ(program.exitCode(), 0) << output();
    }

    QTemporaryDir folder;
    TrayWatcherBus bus{u"kivo-test-watcher"_s};
    StatusNotifierWatcher &watcher = bus.watcher;
    XvfbDisplay display;
    QProcess program;
    QByteArray log;
};

TEST_F(StatusNotifierTest, TheItemExportsItsMenuForTheHostToShow)
{
    startBus();
    startOnX11();
    ASSERT_TRUE(waitUntil([&] { return !watcher.items.isEmpty(); })) << "the item never registered: " << output();
    const QStringList labels = menuLabels(watcher.items.constFirst());
    EXPECT_TRUE(labels.contains(u"Show sales in tray"_s)) << labels.join(u", ").toStdString();
    EXPECT_TRUE(labels.contains(u"Quit Kivo Ads"_s)) << labels.join(u", ").toStdString();
    // A name with "&" reads as written where the host shows it: "_" marks a mnemonic there
    // (and "__" an underscore), "&" is a letter.
    QStringList shown;
    for (const QString &label : labels)
        shown << shownText(label);
    EXPECT_TRUE(shown.contains(u"STN \u2014 S\u00E3o Tom\u00E9 & Pr\u00EDncipe Dobra"_s))
        << labels.filter(u"STN"_s).join(u", ").toStdString();
    // Nor does the "&" itself become the mnemonic of a doubled escape.
    EXPECT_TRUE(labels.filter(u"_&"_s).isEmpty()) << labels.filter(u"_&"_s).join(u", ").toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    // The watcher answers what the program asks of it as it quits, so the loop runs meanwhile.
    ASSERT_TRUE(waitUntil([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitCode(), 0) << output();
}

// At login the panel often comes after the programs started with the session.
TEST_F(StatusNotifierTest, AHostThatStartsAfterTheClientGetsTheItemWithItsMenuTooltipAndMark)
{
    startBus(false);
    startOnX11();
    expectALateHostGetsTheWholeItem();
}

TEST_F(StatusNotifierTest, NativelyOnWaylandAHostThatStartsLaterGetsTheItem)
{
    WestonSession session;
    if (!session.start())
        GTEST_SKIP() << "no Wayland session here: " << session.error().toStdString();
    startBus(false);
    QProcessEnvironment environment = session.environment(QProcessEnvironment::systemEnvironment());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    start(environment);
    expectALateHostGetsTheWholeItem();
}

} // namespace
