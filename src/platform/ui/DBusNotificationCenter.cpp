/*
 * Posts desktop notifications through a D-Bus service and turns that service's signals into
 * clicked and closed. The constructor follows the service's owner, subscribes to its signals and
 * asks for its capabilities, which decide whether bodies are escaped. Whether a service is on
 * offer (m_running or m_activatable) is kept apart from whether it failed (m_failed), and
 * available() weighs both. Replies to posts and capability questions arrive later, through
 * watchers that are children of the centre and so do not outlive it.
 */
#include "platform/ui/DBusNotificationCenter.h"

#include "kit/Log.h"
#include "kit/OneShot.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString path = u"/org/freedesktop/Notifications"_s;
const QString interfaceName = u"org.freedesktop.Notifications"_s;
const QString defaultAction = u"default"_s;

// Asks the bus itself, not the service, so the question starts nothing. It waits for the reply,
// and an error counts as not activatable.
bool activatable(const QDBusConnection &bus)
{
    const QDBusReply<QStringList> names = bus.interface()->call(u"ListActivatableNames"_s);
    return names.isValid() && names.value().contains(DBusNotificationCenter::service);
}

QDBusMessage capabilitiesCall()
{
    return QDBusMessage::createMethodCall(DBusNotificationCenter::service, path, interfaceName, u"GetCapabilities"_s);
}

} // namespace

const QString DBusNotificationCenter::service = u"org.freedesktop.Notifications"_s;

std::unique_ptr<DBusNotificationCenter> DBusNotificationCenter::create(const QDBusConnection &bus,
                                                                       const QString &appName, const QString &icon,
                                                                       const QString &desktopEntry)
{
    // The constructor uses interface() unchecked, so no centre may be built without one.
    if (!bus.isConnected() || !bus.interface())
        return nullptr;
    return std::unique_ptr<DBusNotificationCenter>(new DBusNotificationCenter(bus, appName, icon, desktopEntry));
}

DBusNotificationCenter::DBusNotificationCenter(const QDBusConnection &bus, const QString &appName, const QString &icon,
                                               const QString &desktopEntry)
    : m_bus(bus), m_appName(appName), m_icon(icon), m_desktopEntry(desktopEntry)
{
    // Watched before the first look, so an owner arriving in between is not missed.
    auto *watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &DBusNotificationCenter::ownerChanged);
    m_running = m_bus.interface()->isServiceRegistered(service);
    m_activatable = activatable(m_bus);

    // Naming the service (not a unique name) lets the bus deliver only what its current
    // owner sends.
    m_bus.connect(service, path, interfaceName, u"ActionInvoked"_s, this, SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, interfaceName, u"NotificationClosed"_s, this, SLOT(notificationClosed(uint, uint)));
    askCapabilities();
}

void DBusNotificationCenter::askCapabilities()
{
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(capabilitiesCall()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        // An error leaves the flag as it was. Both callers ask while it is true, so bodies stay
        // escaped until a service answers that it reads no markup.
        if (reply.isValid())
            m_bodyMarkup = reply.value().contains(u"body-markup"_s);
    });
}

void DBusNotificationCenter::notify(const QString &title, const QString &body, quint32 replaces, Posted posted)
{
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty())
        hints.insert(u"desktop-entry"_s, m_desktopEntry);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName, u"Notify"_s);
    // With markup assumed, "A & B" goes out as "A &amp; B"; a service that shows plain text would
    // display the entity itself, hence the choice. The action key is the one actionInvoked() looks
    // for, and -1 leaves the time on screen to the service.
    call << m_appName << uint(replaces) << m_icon << title << (m_bodyMarkup ? body.toHtmlEscaped() : body)
         << QStringList{defaultAction, QString()} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, posted = std::move(posted)](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                const QDBusPendingReply<uint> reply = *done;
                if (!reply.isValid()) {
                    qCWarning(logAlerts) << "Kivo Ads alerts: notification refused:" << reply.error().name();
                    // Set before the callback runs, so a caller that checks available() from there
                    // already sees the failure.
                    setFailed(true);
                    posted(std::nullopt);
                    return;
                }
                setFailed(false);
                posted(reply.value());
            });
}

// Any valid reply to the capabilities question counts as permission, whatever it lists. It also
// clears an earlier failed post, whereas an error here answers no and leaves m_failed alone.
QCoro::Task<bool> DBusNotificationCenter::authorize()
{
    OneShot<bool> answered;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(capabilitiesCall()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, answered](QDBusPendingCallWatcher *call) mutable {
        call->deleteLater();
        const bool answers = QDBusPendingReply<QStringList>(*call).isValid();
        if (answers)
            setFailed(false);
        answered.resolve(answers);
    });
    // A centre that goes first takes its watcher along: the answer is then no.
    connect(watcher, &QObject::destroyed, [answered]() mutable { answered.resolve(false); });
    co_return co_await answered;
}

bool DBusNotificationCenter::available() const
{
    return !m_failed && offered();
}

bool DBusNotificationCenter::offered() const
{
    return m_running || m_activatable;
}

void DBusNotificationCenter::setFailed(bool failed)
{
    // Only a change is announced: three refused posts in a row emit availabilityChanged() once.
    // The new value is stored first, so slots read the current state.
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT availabilityChanged();
}

void DBusNotificationCenter::close(quint32 id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName, u"CloseNotification"_s);
    call << uint(id);
    // Nothing waits for the answer: a bubble already gone is just as well.
    m_bus.asyncCall(call);
}

void DBusNotificationCenter::ownerChanged(const QString &, const QString &, const QString &newOwner)
{
    // The bus reports an empty new owner when the name is given up and nobody takes it.
    m_running = !newOwner.isEmpty();
    // Another program, or none: what the last one failed says nothing of it.
    m_failed = false;
    if (m_running) {
        // Another program may read markup differently: until it tells, escape.
        m_bodyMarkup = true;
        askCapabilities();
    }
    // The failure flag was reset above without setFailed(), so listeners learn of a service that
    // is usable again from this signal, not from availabilityChanged().
    Q_EMIT serviceChanged();
}

void DBusNotificationCenter::actionInvoked(uint id, const QString &action)
{
    // Notify offers this one action, so other keys are ignored.
    if (action == defaultAction)
        Q_EMIT clicked(id);
}

void DBusNotificationCenter::notificationClosed(uint id, uint)
{
    // The reason is dropped, so expiry and dismissal look alike to listeners. The id is not
    // compared with those posted here; a listener has to match it.
    Q_EMIT closed(id);
}

} // namespace kivo
