#pragma once

#include "metrics/SharedGoals.h"
#include "session/APIReading.h"
#include "session/Brand.h"
#include "session/PelorinAccount.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace kivo {

// What the window shell reads of, and asks of, the one signed-in account. The shell
// holds the account only through this, so its reload policy and gate are tested over
// a fake.
class ShellAccount : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ShellAccount() override;

    virtual AccountSessionState sessionState() const = 0;
    // A signed-in user is known (restores keep it until the server asks to sign in again).
    virtual bool hasUser() const = 0;
    // The signed-in user's name, while a user is known.
    virtual std::optional<QString> userName() const = 0;
    // The signed-in user's id, while a user is known: what is kept on this computer for
    // one user is kept under it.
    virtual std::optional<QString> userID() const = 0;
    // The user's businesses in the server's order; empty before sign-in.
    virtual QList<Brand> brands() const = 0;
    // The reader every store of the window reads through.
    virtual APIWriting &api() = 0;
    // The goals and month the Home card and the tray both read, through `api()`, once
    // for both within a load.
    SharedGoals &goals() { return m_goals; }
    // The session client, once it exists; the plan read goes straight through it.
    virtual APIReading *client() = 0;
    // The state's short text ("Connected", ...) and its sentence, shown while the
    // service cannot be reached.
    virtual QString statusTitle() const = 0;
    virtual QString statusDetail() const = 0;
    // Checks the session again; the state passes through `restoring`.
    virtual void restore() = 0;
    // Points the account's page at sign-in (or the dashboard) before its sheet opens.
    virtual void prepareAccount() = 0;

    // The state's case name, as the reload key spells it.
    static QString name(AccountSessionState state);

Q_SIGNALS:
    // The session state, the user or the businesses changed.
    void changed();

private:
    SharedGoals m_goals;
};

} // namespace kivo
