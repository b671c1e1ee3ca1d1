/*
 * Plays the desktop's side of the tray on a private session bus. TrayWatcherBus starts the daemon,
 * connects this process to it and exports the watcher there, at once or later through
 * addWatcher(); programs then register their items with the watcher. call() sends them requests
 * over the same connection, and menuItems() flattens the menu layout such a request may return.
 */
#include "support/TrayWatcher.h"

#include <QDBusVariant>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

// Qt fills the trailing QDBusMessage with the call itself, so D-Bus callers pass just the string.
// A caller ":1.7" that sends "/StatusNotifierItem" is recorded as ":1.7"; one that sends a service
// name is recorded under that name.
void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
{
    // An item may give its object path instead of its service.
    items << (service.startsWith(QLatin1Char('/')) ? message.service() : service);
    Q_EMIT StatusNotifierItemRegistered(items.constLast());
}

TrayWatcherBus::TrayWatcherBus(QString connectionName) : m_connectionName(std::move(connectionName))
{}

TrayWatcherBus::~TrayWatcherBus()
{
    // Runs before the members are destroyed, so the connection closes while its daemon is still
    // up.
    if (m_connection)
        QDBusConnection::disconnectFromBus(m_connectionName);
    m_connection.reset();
}

QString TrayWatcherBus::start(bool withWatcher)
{
    if (const QString failed = m_bus.start(); !failed.isEmpty())
        return failed;
    // Qt keeps connections by name for the whole process, so two of these alive together need
    // different names.
    m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), m_connectionName));
    if (!m_connection->isConnected())
        return u"could not connect to the bus"_s;
    return withWatcher ? addWatcher() : QString();
}

QString TrayWatcherBus::addWatcher()
{
    // The object first: a client that sees the name asks the object at once.
    if (!m_connection->registerObject(u"/StatusNotifierWatcher"_s, &watcher,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                          | QDBusConnection::ExportAllSignals)
        || !m_connection->registerService(u"org.kde.StatusNotifierWatcher"_s))
        return u"the watcher could not register"_s;
    return {};
}

QDBusMessage TrayWatcherBus::call(const QDBusMessage &message) const
{
    return m_connection->call(message, QDBus::BlockWithGui, 20000);
}

namespace {

// Reads one node, in the order its fields are packed, and then its children by recursion. A node
// is appended after its children: root 0 holding 1 and 2 gives 1, 2, 0.
void collect(const QDBusArgument &node, QList<std::pair<int, QVariantMap>> &items)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        // Each child is a variant around another structure of the same shape, still packed, so it
        // is read through an argument of its own.
        collect(child.variant().value<QDBusArgument>(), items);
    }
    node.endArray();
    node.endStructure();
    items.append({id, properties});
}

} // namespace

QList<std::pair<int, QVariantMap>> menuItems(const QDBusArgument &layout)
{
    QList<std::pair<int, QVariantMap>> items;
    collect(layout, items);
    return items;
}

} // namespace kivo::test
