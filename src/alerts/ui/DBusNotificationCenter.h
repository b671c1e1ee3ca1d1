#pragma once

#include "alerts/SystemAlertNotifier.h"

#include <QDBusConnection>

#include <memory>

namespace kivo {

// Desktop notifications over the session bus (org.freedesktop.Notifications). Clicks and
// closes are taken only from the service's current owner on the bus; every call is
// asynchronous, so a slow service never holds up the window.
class DBusNotificationCenter final : public AlertNotificationCenter
{
    Q_OBJECT

public:
    static const QString service;

    // A centre when the bus offers the service (running, or started on demand), else
    // nothing. `desktopEntry` names our desktop entry for the service ("" for none).
    static std::unique_ptr<DBusNotificationCenter> create(const QDBusConnection &bus, const QString &appName,
                                                          const QString &icon, const QString &desktopEntry);

    void notify(const QString &title, const QString &body, quint32 replaces, Posted posted) override;
    // The service gives no permission of its own: it is allowed when it answers.
    QCoro::Task<bool> authorize() override;

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    DBusNotificationCenter(const QDBusConnection &bus, const QString &appName, const QString &icon,
                           const QString &desktopEntry);

    QDBusConnection m_bus;
    QString m_appName;
    QString m_icon;
    QString m_desktopEntry;
    // Until the service tells, its body is taken to read markup, so text from the
    // service is always escaped where markup would be read.
    bool m_bodyMarkup = true;
};

} // namespace kivo
