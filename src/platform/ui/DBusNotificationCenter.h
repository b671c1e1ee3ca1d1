#pragma once

#include "platform/NotificationCenter.h"

#include <QDBusConnection>

#include <memory>

namespace kivo {

// Desktop notifications over the session bus (org.freedesktop.Notifications). Clicks and
// closes are taken only from the service's current owner on the bus; every call is
// asynchronous, so a slow service never holds up the window. The service's owner is
// followed for the life of the centre: one that starts late, goes or is replaced is
// seen at once.
class DBusNotificationCenter final : public NotificationCenter
{
    Q_OBJECT

public:
    static const QString service;

    // A centre whenever the session bus is there, whether or not the service runs yet;
    // nothing without a bus. `desktopEntry` names our desktop entry for the service
    // ("" for none).
    static std::unique_ptr<DBusNotificationCenter> create(const QDBusConnection &bus, const QString &appName,
                                                          const QString &icon, const QString &desktopEntry);

    void notify(const QString &title, const QString &body, quint32 replaces, Posted posted) override;
    // The service gives no permission of its own: it is allowed when it answers.
    QCoro::Task<bool> authorize() override;
    // The service runs, or the bus starts it on demand, and its last post did not fail.
    bool available() const override;
    // The service runs, or the bus starts it on demand.
    bool offered() const override;
    void close(quint32 id) override;

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);
    void ownerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void askCapabilities();
    void setFailed(bool failed);
    DBusNotificationCenter(const QDBusConnection &bus, const QString &appName, const QString &icon,
                           const QString &desktopEntry);

    QDBusConnection m_bus;
    QString m_appName;
    QString m_icon;
    QString m_desktopEntry;
    bool m_running = false;
    // Asked once: a service file appearing later is as rare as a new desktop.
    bool m_activatable = false;
    // A post failed (a service the bus offers but cannot start, one that errs): as good as
    // none until a service answers again.
    bool m_failed = false;
    // Until the service tells, its body is taken to read markup, so text from the
    // service is always escaped where markup would be read.
    bool m_bodyMarkup = true;
};

} // namespace kivo
