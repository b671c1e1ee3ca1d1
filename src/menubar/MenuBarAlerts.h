#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kivo {

// The window's alerts as the menu bar sees them: every business's unread alerts (the dot,
// the Alerts item's count, their refresh) and the notifications switch. Until the
// application has an alerts centre the menu bar runs without one.
class MenuBarAlerts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MenuBarAlerts() override;

    // Unread alerts summed over every business's list.
    virtual int unreadTotal() const = 0;
    // Loads each business's alerts in turn, then drops the lists of businesses not
    // named. Never throws.
    virtual QCoro::Task<> refresh(QStringList brandIDs, QHash<QString, QString> names) = 0;
    // Turns new-alert notifications on or off; gives the resulting state. Never throws.
    virtual QCoro::Task<bool> setNotificationsEnabled(bool on) = 0;

Q_SIGNALS:
    // A business's list changed, or the lists were emptied.
    void listsChanged();
};

} // namespace kivo
