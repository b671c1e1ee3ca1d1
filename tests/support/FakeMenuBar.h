/*
 * Stands in for the account, the desktop window and the alerts that the menu bar works with. Calls
 * from the code under test land in public counters and lists, and the getters return what the
 * public fields hold. Writing a field is silent; set() and setUnread() also emit the signal that
 * announces the change.
 */
#pragma once

#include "menubar/MenuBarAccount.h"
#include "menubar/MenuBarAlerts.h"
#include "menubar/MenuBarWindow.h"
#include "support/FakeAPI.h"

#include <QList>

namespace kivo::test {

// The account as the menu bar sees it; `set` changes it and announces the change.
class FakeMenuBarAccount : public MenuBarAccount
{
public:
    SessionState sessionState() const override { return state; }
    QList<Brand> brands() const override { return businesses; }
    APIReading &api() override { return backend; }
    void prepareAccount() override { ++prepared; }

    void set(SessionState newState, QList<Brand> newBusinesses)
    {
        // Both fields are in place before the signal, so a listener does not see the new state
        // with the old businesses.
        state = newState;
        businesses = std::move(newBusinesses);
        Q_EMIT changed();
    }

    SessionState state = SessionState::restoring;
    QList<Brand> businesses;
    FakeAPI backend;
    int prepared = 0;
};

// The desktop window's model: what the menu bar asked of it.
class FakeMenuBarWindow : public MenuBarWindow
{
public:
    std::optional<QString> businessID() const override { return business; }
    void selectBusiness(const QString &brandID) override
    {
        // A repeated choice is logged again, and no signal follows.
        selected.append(brandID);
        business = brandID;
    }
    void showAlerts() override { ++alertsShown; }
    void showAccount() override { ++accountShown; }

    std::optional<QString> business;
    QStringList selected;
    int alertsShown = 0;
    int accountShown = 0;
};

// Every business's alerts, reduced to a count the test sets.
class FakeMenuBarAlerts : public MenuBarAlerts
{
public:
    struct Refresh
    {
        QStringList ids;
        QHash<QString, QString> names;
    };

    int unreadTotal() const override { return unread; }
    QCoro::Task<> refresh(QStringList brandIDs, QHash<QString, QString> names) override
    {
        // QCoro tasks start at once, so the call is recorded even before the caller awaits it. The
        // unread count stays as it was.
        refreshes.append(Refresh{brandIDs, names});
        co_return;
    }
    QCoro::Task<bool> setNotificationsEnabled(bool on) override
    {
        switches.append(on);
        // Gives back the value asked for, so switching on is not refused.
        co_return on;
    }

    void setUnread(int count)
    {
        unread = count;
        Q_EMIT listsChanged();
    }

    int unread = 0;
    QList<Refresh> refreshes;
    QList<bool> switches;
};

} // namespace kivo::test
