#pragma once

#include "alerts/AlertNotifying.h"
#include "platform/NotificationCenter.h"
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

class NotificationService;

// Announces new alerts as desktop notifications and tells which business a click on one
// of its own (never on another program's) opens. Whether new alerts are announced is the
// "notifyAlerts" preference, read afresh at every use.
class SystemAlertNotifier : public QObject, public AlertNotifying
{
    Q_OBJECT

public:
    // Tells `service` whether the desktop's service can be reached; it must outlive the
    // notifier. `preferences` hold the "notifyAlerts" switch and outlive the notifier too.
    SystemAlertNotifier(NotificationService &service, Preferences &preferences);

    // The "notifyAlerts" preference.
    bool enabled() const override;
    // A service is there or may be started: a post is tried, also after one failed.
    bool reachable() const override;
    // A service is there to show a notification, and its last post did not fail.
    bool available() const;
    // One notification for a new alert: its title, then the business name and its body.
    // Nothing while notifications are off or without a service (not delivered).
    void post(const AlertItem &alert, const QString &brandName, const QString &brandID, Delivered delivered) override;
    // Off: stored at once. On: only with a service, which is asked first; its answer is
    // stored and given back. Without a service the preference stays as it was and the
    // answer is off. Never throws.
    QCoro::Task<bool> setEnabled(bool on);
    // The text under a notification's title.
    static QString bodyText(const QString &brandName, const QString &body);

    // The notification service, when the desktop offers one.
    NotificationCenter *center() const { return m_center.get(); }
    // Makes this notifier the listener of that service (nullptr: none).
    void setCenter(std::unique_ptr<NotificationCenter> center);

    // Posts a notification that opens the business's alerts when clicked. Without a
    // service nothing is shown.
    void notify(const QString &title, const QString &body, const QString &brandID);

Q_SIGNALS:
    // A notification of ours was clicked: the business it carries.
    void openRequested(const QString &brandID);

private:
    void show(const QString &title, const QString &body, const QString &brandID, const std::optional<QString> &alertID,
              Delivered delivered);
    void clicked(quint32 id);
    void closed(quint32 id);
    void forget(quint32 id);
    void serviceChanged();
    void availabilityChanged();

    NotificationService &m_service;
    Preferences &m_preferences;
    std::unique_ptr<NotificationCenter> m_center;
    // Our notifications still on screen: the service's id and the business id it carries.
    std::map<quint32, QString> m_posted;
    // The service's id of each alert's notification still on screen, by business and alert id.
    std::map<std::pair<QString, QString>, quint32> m_bubbles;
};

} // namespace kivo
