#include "alerts/SystemAlertNotifier.h"

#include <QPointer>

namespace kivo {

SystemAlertNotifier &SystemAlertNotifier::shared()
{
    static SystemAlertNotifier notifier;
    return notifier;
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
