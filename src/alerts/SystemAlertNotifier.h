#pragma once

#include "alerts/AlertNotifying.h"
#include "platform/Preferences.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace kivo {

// The system's notification service as the alert notifier uses it: it shows a
// notification the user can click and reports clicks and closes by the service's id.
class AlertNotificationCenter : public QObject
{
    Q_OBJECT

public:
    using Posted = std::function<void(std::optional<quint32> id)>;

    // Shows a notification whose click is reported; `posted` receives its id, or nothing
    // when the service refused it. Texts are plain text. A non-zero `replaces` names a
    // notification of ours still on screen that this one takes the place of.
    virtual void notify(const QString &title, const QString &body, quint32 replaces, Posted posted) = 0;
    // Whether notifications may be shown now: the service answers. Never throws.
    virtual QCoro::Task<bool> authorize() = 0;
    // Whether a service is there to show a notification now.
    virtual bool available() const = 0;
    // Takes a notification of ours off the screen.
    virtual void close(quint32 id) = 0;

Q_SIGNALS:
    // The service came, went or was replaced: the ids it gave are no longer its.
    void serviceChanged();
    // The user clicked the notification (its default action).
    void clicked(quint32 id);
    // The notification is gone: no click can come for it any more.
    void closed(quint32 id);
};

class NotificationService;

// Announces new alerts as desktop notifications and tells which business a click on one
// of its own (never on another program's) opens. Whether new alerts are announced is the
// "notifyAlerts" preference, read afresh at every use.
class SystemAlertNotifier : public QObject, public AlertNotifying
{
    Q_OBJECT

public:
    // Tells `service` whether the desktop's service can be reached; it must outlive the
    // notifier. Over the standard user defaults; tests give their own.
    explicit SystemAlertNotifier(NotificationService &service, Preferences preferences = Preferences());

    // The "notifyAlerts" preference.
    bool enabled() const override;
    // A service is there to show a notification.
    bool reachable() const override;
    // One notification for a new alert: its title, then the business name and its body.
    // Nothing while notifications are off or without a service.
    void post(const AlertItem &alert, const QString &brandName, const QString &brandID) override;
    // Off: stored at once. On: only with a service, which is asked first; its answer is
    // stored and given back. Without a service the preference stays as it was and the
    // answer is off. Never throws.
    QCoro::Task<bool> setEnabled(bool on);
    // The text under a notification's title.
    static QString bodyText(const QString &brandName, const QString &body);

    // The notification service, when the desktop offers one.
    AlertNotificationCenter *center() const { return m_center.get(); }
    // Makes this notifier the listener of that service (nullptr: none).
    void setCenter(std::unique_ptr<AlertNotificationCenter> center);

    // Posts a notification that opens the business's alerts when clicked. Without a
    // service nothing is shown.
    void notify(const QString &title, const QString &body, const QString &brandID);

Q_SIGNALS:
    // A notification of ours was clicked: the business it carries.
    void openRequested(const QString &brandID);

private:
    void show(const QString &title, const QString &body, const QString &brandID, const std::optional<QString> &alertID);
    void clicked(quint32 id);
    void closed(quint32 id);
    void forget(quint32 id);
    void serviceChanged();

    NotificationService &m_service;
    Preferences m_preferences;
    std::unique_ptr<AlertNotificationCenter> m_center;
    // Our notifications still on screen: the service's id and the business id it carries.
    std::map<quint32, QString> m_posted;
    // The service's id of each alert's notification still on screen, by business and alert id.
    std::map<std::pair<QString, QString>, quint32> m_bubbles;
};

} // namespace kivo
