/*
 * Passes the menu bar's alert requests on to an AlertsCenter it does not own and relays that
 * centre's change signal. The centre is held by a QPointer, so once it is destroyed the count is 0
 * and a refresh ends at once.
 */
#include "menubar/MenuBarAlertsCenter.h"

#include "kit/Error.h"
#include "kit/Log.h"

namespace kivo {

MenuBarAlertsCenter::MenuBarAlertsCenter(AlertsCenter &center, NotificationSwitch notifications, QObject *parent)
    : MenuBarAlerts(parent), m_center(&center), m_notifications(std::move(notifications))
{
    connect(&center, &AlertsCenter::listsChanged, this, &MenuBarAlerts::listsChanged);
}

int MenuBarAlertsCenter::unreadTotal() const
{
    return m_center ? AlertsCenter::unread(m_center->lists()) : 0;
}

QCoro::Task<> MenuBarAlertsCenter::refresh(QStringList brandIDs, QHash<QString, QString> names)
{
    if (!m_center)
        co_return;
    auto refreshing = m_center->refresh(std::move(brandIDs), std::move(names));
    co_await std::move(refreshing);
}

QCoro::Task<bool> MenuBarAlertsCenter::setNotificationsEnabled(bool on)
{
    // A copy in the coroutine's own frame keeps the function alive while the call is suspended,
    // even if this object goes meanwhile.
    const NotificationSwitch notifications = m_notifications;
    if (!notifications)
        co_return false;
    try {
        auto switching = notifications(on);
        co_return co_await std::move(switching);
    } catch (const Error &) {
        qCWarning(logAlerts, "alerts: the notification switch failed");
    }
    co_return false;
}

} // namespace kivo
