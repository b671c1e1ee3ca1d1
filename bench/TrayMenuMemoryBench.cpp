// The built client's memory as a StatusNotifierItem host uses its tray menu: the host opens
// the menu (AboutToShow, then GetLayout) and the user refreshes from it ("Refresh now"),
// a thousand times each with the window closed, as the tray-only client runs for hours.
// Memory is the client process's own anonymous memory (Pss_Anon of smaps_rollup; the
// engine's other processes do not hold the menu); a leak shows as kilobytes per opening.
//
// Needs an X server (the client's tray needs one) and dbus-daemon; the watcher of the host
// is the benchmark's own, on a bus of its own:
//   xvfb-run -a build-rel/bench/TrayMenuMemoryBench [openings]

#include "support/AnonymousMemory.h"
#include "support/EventWait.h"
#include "support/TrayWatcher.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using kivo::bench::anonymousKiB;
using kivo::bench::waitUntil;

namespace {

class Client
{
public:
    explicit Client(const kivo::test::TrayWatcherBus &bus) : m_bus(bus) {}

    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(item, path, interface, method);
        message.setArguments(arguments);
        return m_bus.call(message);
    }

    // What a host does as the user opens the menu; the layout's items.
    QList<std::pair<int, QString>> open()
    {
        call(menuPath, u"com.canonical.dbusmenu"_s, u"AboutToShow"_s, {0});
        const QDBusMessage reply =
            call(menuPath, u"com.canonical.dbusmenu"_s, u"GetLayout"_s, {0, -1, QStringList{u"label"_s}});
        QList<std::pair<int, QString>> items;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return items;
        for (const auto &[id, properties] : kivo::test::menuItems(reply.arguments().value(1).value<QDBusArgument>()))
            items.append({id, properties.value(u"label"_s).toString()});
        return items;
    }

    void click(int id)
    {
        call(menuPath, u"com.canonical.dbusmenu"_s, u"Event"_s,
             {id, u"clicked"_s, QVariant::fromValue(QDBusVariant(0)), 0u});
    }

    QString item;
    QString menuPath;

private:
    const kivo::test::TrayWatcherBus &m_bus;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int openings = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X server: run it under xvfb-run -a\n");
        return 2;
    }
    QTemporaryDir home;
    kivo::test::TrayWatcherBus bus(u"bench-watcher"_s);
    if (const QString failed = bus.start(); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 2;
    }
    const kivo::test::StatusNotifierWatcher &watcher = bus.watcher;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QDir root(home.path());
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root.filePath(QString::fromLatin1(name).toLower());
        root.mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
    environment.insert(u"PELORIN_DESKTOP_DATA"_s, root.filePath(u"data"_s));
    environment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.start(QString::fromUtf8(KIVO_PROGRAM), {});
    if (!client.waitForStarted(10000) || !waitUntil([&] { return !watcher.items.isEmpty(); })) {
        std::fprintf(stderr, "the client's tray item never registered\n");
        return 2;
    }

    Client host(bus);
    host.item = watcher.items.constFirst();
    const QDBusMessage menu = host.call(u"/StatusNotifierItem"_s, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                        {u"org.kde.StatusNotifierItem"_s, u"Menu"_s});
    host.menuPath = menu.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    int refreshID = -1;
    for (const auto &[id, label] : host.open()) {
        if (label == u"Refresh now"_s)
            refreshID = id;
    }
    if (refreshID < 0) {
        std::fprintf(stderr, "the exported menu has no \"Refresh now\"\n");
        return 2;
    }

    // The window closed to the tray, as the client runs most of the day: Ctrl+W on it.
    const auto windows =
        QProcess::execute(u"sh"_s, {u"-c"_s, u"id=$(xdotool search --sync --onlyvisible --name '^Kivo Ads$' | head -1) "
                                             "&& xdotool windowfocus --sync \"$id\" key ctrl+w"_s});
    if (windows != 0)
        std::fprintf(stderr, "could not close the window (xdotool); measuring with it open\n");

    const qint64 pid = client.processId();
    const auto settle = [] { waitUntil([] { return false; }, 2000); };
    const auto run = [&](const char *what, const std::function<void()> &step) {
        // A first round brings every lazily made thing in; the second is measured.
        for (int i = 0; i < openings / 10; ++i)
            step();
        settle();
        const auto before = anonymousKiB(QString::number(pid));
        for (int i = 0; i < openings; ++i)
            step();
        settle();
        const auto after = anonymousKiB(QString::number(pid));
        if (!before || !after) {
            std::printf("%s: the client's memory could not be read\n", what);
            return;
        }
        std::printf("%-34s %6d times: %8lld KiB -> %8lld KiB, %+.2f KiB each\n", what, openings,
                    static_cast<long long>(*before), static_cast<long long>(*after),
                    double(*after - *before) / openings);
        std::fflush(stdout);
    };
    run("tray menu opened over D-Bus", [&] { host.open(); });
    // Each refresh also lets a turn of the client's loop pass for its reads to fail or land.
    run("refresh from the tray menu", [&] {
        host.click(refreshID);
        waitUntil([] { return false; }, 3);
    });

    ::kill(pid_t(pid), SIGTERM);
    // Our watcher answers what the client asks of it as it quits.
    waitUntil([&] { return client.state() == QProcess::NotRunning; }, 30000);
    return 0;
}
