#pragma once

#include "support/SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <utility>

namespace kivo::test {

// The desktop's side of a D-Bus tray: says a host shows items, and keeps the ones that
// register.
class StatusNotifierWatcher : public QObject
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
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message);
    void RegisterStatusNotifierHost(const QString &) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();
};

// A session bus of its own (dbus-daemon) with the watcher on it, so a program started
// with its address shows its tray item there and nowhere else.
class TrayWatcherBus
{
public:
    explicit TrayWatcherBus(QString connectionName);
    ~TrayWatcherBus();

    // Empty once the bus runs and, unless told not to, the watcher is on it; else what
    // failed.
    QString start(bool withWatcher = true);
    // Puts the watcher on the running bus, as a desktop's panel that starts late does.
    QString addWatcher();

    QString address() const { return m_bus.address(); }
    // Blocks for the answer while the watcher goes on answering: the program may be
    // asking it something meanwhile.
    QDBusMessage call(const QDBusMessage &message) const;

    StatusNotifierWatcher watcher;

private:
    QString m_connectionName;
    SessionBus m_bus;
    std::unique_ptr<QDBusConnection> m_connection;
};

// The items of a com.canonical.dbusmenu layout ((ia{sv}av), children as variants): each
// id with its properties, depth first.
QList<std::pair<int, QVariantMap>> menuItems(const QDBusArgument &layout);

} // namespace kivo::test
