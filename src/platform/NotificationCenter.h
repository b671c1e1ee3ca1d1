#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace kivo {

// The desktop's notification service as the client uses it: it shows a notification the
// user can click and reports clicks and closes by the service's id.
class NotificationCenter : public QObject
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
    // Whether a post may be tried: a service is there or may be started, also one whose
    // last post failed (its program may have been mended since).
    virtual bool offered() const { return available(); }
    // Takes a notification of ours off the screen.
    virtual void close(quint32 id) = 0;

Q_SIGNALS:
    // The service came, went or was replaced: the ids it gave are no longer its.
    void serviceChanged();
    // The same service failed a post, or answered again after one: `available` changed.
    void availabilityChanged();
    // The user clicked the notification (its default action).
    void clicked(quint32 id);
    // The notification is gone: no click can come for it any more.
    void closed(quint32 id);
};

} // namespace kivo
