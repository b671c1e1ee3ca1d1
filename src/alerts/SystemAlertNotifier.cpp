#include "alerts/SystemAlertNotifier.h"

#include "kit/Log.h"
#include "kit/UserCharacters.h"
#include "platform/NotificationService.h"

#include <QPointer>

namespace kivo {

namespace {

// A notification bubble shows a few lines; the service's texts may be of any length.
constexpr qsizetype titleLimit = 200;
constexpr qsizetype bodyLimit = 600;

} // namespace

SystemAlertNotifier::SystemAlertNotifier(NotificationService &service, Preferences &preferences)
    : m_service(service), m_preferences(preferences)
{}

bool SystemAlertNotifier::enabled() const
{
    return m_preferences.notifyAlerts();
}

QString SystemAlertNotifier::bodyText(const QString &brandName, const QString &body)
{
    // The notification service has no subtitle: the business leads the body.
    if (body.isEmpty())
        return brandName;
    return brandName + u'\n' + body;
}

bool SystemAlertNotifier::reachable() const
{
    return m_center && m_center->offered();
}

bool SystemAlertNotifier::available() const
{
    return m_center && m_center->available();
}

void SystemAlertNotifier::post(const AlertItem &alert, const QString &brandName, const QString &brandID,
                               Delivered delivered)
{
    if (!enabled() || !reachable()) {
        delivered(false);
        return;
    }
    show(alert.title, bodyText(brandName, alert.body), brandID, alert.id, std::move(delivered));
}

QCoro::Task<bool> SystemAlertNotifier::setEnabled(bool on)
{
    if (!on) {
        m_preferences.setNotifyAlerts(false);
        co_return false;
    }
    if (!reachable())
        co_return false;
    QPointer<SystemAlertNotifier> self(this);
    auto asking = m_center->authorize();
    const bool allowed = co_await std::move(asking);
    if (!self)
        co_return false;
    m_preferences.setNotifyAlerts(allowed);
    qCInfo(logAlerts, "alert notifications %s", allowed ? "allowed" : "not allowed");
    co_return allowed;
}

void SystemAlertNotifier::setCenter(std::unique_ptr<NotificationCenter> center)
{
    // Ids belong to the service that gave them.
    m_posted.clear();
    m_bubbles.clear();
    m_center = std::move(center);
    if (m_center) {
        connect(m_center.get(), &NotificationCenter::clicked, this, &SystemAlertNotifier::clicked);
        connect(m_center.get(), &NotificationCenter::closed, this, &SystemAlertNotifier::closed);
        connect(m_center.get(), &NotificationCenter::serviceChanged, this, &SystemAlertNotifier::serviceChanged);
        connect(m_center.get(), &NotificationCenter::availabilityChanged, this,
                &SystemAlertNotifier::availabilityChanged);
    }
    m_service.setRunning(available());
}

void SystemAlertNotifier::serviceChanged()
{
    // A new owner knows nothing of the old one's ids, and one that went took its bubbles.
    m_posted.clear();
    m_bubbles.clear();
    const bool running = available();
    qCInfo(logAlerts, "alerts: notification service %s", running ? "available" : "gone");
    m_service.setRunning(running);
    if (running)
        becameReachable();
}

void SystemAlertNotifier::availabilityChanged()
{
    // The same service, which failed a post or answered again: its ids stay its own.
    const bool running = available();
    qCInfo(logAlerts, "alerts: notification service %s", running ? "answers" : "failed");
    m_service.setRunning(running);
    if (running)
        becameReachable();
}

void SystemAlertNotifier::notify(const QString &title, const QString &body, const QString &brandID)
{
    show(title, body, brandID, std::nullopt, [](bool) {});
}

void SystemAlertNotifier::show(const QString &title, const QString &body, const QString &brandID,
                               const std::optional<QString> &alertID, Delivered delivered)
{
    if (!m_center) {
        delivered(false);
        return;
    }
    std::optional<std::pair<QString, QString>> bubble;
    quint32 replaces = 0;
    if (alertID) {
        bubble.emplace(brandID, *alertID);
        if (const auto found = m_bubbles.find(*bubble); found != m_bubbles.end())
            replaces = found->second;
    }
    QPointer<NotificationCenter> center = m_center.get();
    m_center->notify(UserCharacters::shortened(title, titleLimit), UserCharacters::shortened(body, bodyLimit), replaces,
                     [this, center, brandID, bubble, delivered = std::move(delivered)](std::optional<quint32> id) {
                         // Shown is shown, whichever service showed it.
                         delivered(id.has_value());
                         // An answer of a service that was replaced meanwhile names none of its ids.
                         if (!id || !center || center != m_center.get())
                             return;
                         m_posted[*id] = brandID;
                         if (bubble)
                             m_bubbles[*bubble] = *id;
                     });
}

void SystemAlertNotifier::forget(quint32 id)
{
    m_posted.erase(id);
    std::erase_if(m_bubbles, [id](const auto &bubble) { return bubble.second == id; });
}

void SystemAlertNotifier::clicked(quint32 id)
{
    const auto found = m_posted.find(id);
    if (found == m_posted.end())
        return;
    const QString brandID = found->second;
    forget(id);
    // Services differ in whether a click takes the bubble away; ours is done with.
    m_center->close(id);
    Q_EMIT openRequested(brandID);
}

void SystemAlertNotifier::closed(quint32 id)
{
    forget(id);
}

} // namespace kivo
