#include "alerts/SystemAlertNotifier.h"

#include "kit/Log.h"

#include <QPointer>

namespace kivo {

SystemAlertNotifier &SystemAlertNotifier::shared()
{
    static SystemAlertNotifier notifier;
    return notifier;
}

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

void SystemAlertNotifier::post(const AlertItem &alert, const QString &brandName, const QString &brandID)
{
    if (!enabled() || !m_center)
        return;
    notify(alert.title, bodyText(brandName, alert.body), brandID);
}

QCoro::Task<bool> SystemAlertNotifier::setEnabled(bool on)
{
    if (!on) {
        m_preferences.setNotifyAlerts(false);
        co_return false;
    }
    if (!m_center)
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

void SystemAlertNotifier::setCenter(std::unique_ptr<AlertNotificationCenter> center)
{
    // Ids belong to the service that gave them.
    m_posted.clear();
    m_center = std::move(center);
    if (!m_center)
        return;
    connect(m_center.get(), &AlertNotificationCenter::clicked, this, &SystemAlertNotifier::clicked);
    connect(m_center.get(), &AlertNotificationCenter::closed, this, &SystemAlertNotifier::closed);
}

void SystemAlertNotifier::notify(const QString &title, const QString &body, const QString &brandID)
{
    if (!m_center)
        return;
    QPointer<AlertNotificationCenter> center = m_center.get();
    m_center->notify(title, body, [this, center, brandID](std::optional<quint32> id) {
        // An answer of a service that was replaced meanwhile names none of its ids.
        if (id && center && center == m_center.get())
            m_posted[*id] = brandID;
    });
}

void SystemAlertNotifier::clicked(quint32 id)
{
    const auto found = m_posted.find(id);
    if (found == m_posted.end())
        return;
    const QString brandID = found->second;
    m_posted.erase(found);
    if (onOpen)
        onOpen(brandID);
}

void SystemAlertNotifier::closed(quint32 id)
{
    m_posted.erase(id);
}

} // namespace kivo
