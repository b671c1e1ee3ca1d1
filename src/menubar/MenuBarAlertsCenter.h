#pragma once

#include "alerts/AlertsCenter.h"
#include "menubar/MenuBarAlerts.h"

#include <QPointer>

#include <functional>

namespace kivo {

// The menu bar's hold on the window's alerts centre: the unread dot over every
// business, the refresh of every business and the notifications switch.
class MenuBarAlertsCenter final : public MenuBarAlerts
{
    Q_OBJECT

public:
    // Turns new-alert notifications on or off and gives the state now in force.
    using NotificationSwitch = std::function<QCoro::Task<bool>(bool on)>;

    MenuBarAlertsCenter(AlertsCenter &center, NotificationSwitch notifications, QObject *parent = nullptr);

    int unreadTotal() const override;
    QCoro::Task<> refresh(QStringList brandIDs, QHash<QString, QString> names) override;
    QCoro::Task<bool> setNotificationsEnabled(bool on) override;

private:
    QPointer<AlertsCenter> m_center;
    NotificationSwitch m_notifications;
};

} // namespace kivo
