#pragma once

#include "session/APIReading.h"
#include "session/Brand.h"
#include "session/PelorinAccount.h"

#include <QList>
#include <QObject>
#include <QString>

namespace kivo {

// What the menu bar reads of, and asks of, the one signed-in account it shares with the
// window. The application hands the account in through this, so the menu bar is tested
// over a fake.
class MenuBarAccount : public QObject
{
    Q_OBJECT

public:
    using SessionState = AccountSessionState;

    using QObject::QObject;
    ~MenuBarAccount() override;

    virtual SessionState sessionState() const = 0;
    // The user's active businesses in the server's order; empty before sign-in.
    virtual QList<Brand> brands() const = 0;
    // Every read of the menu bar goes through here.
    virtual APIReading &api() = 0;
    // Points the account's page at sign-in (or the dashboard) before its sheet opens.
    virtual void prepareAccount() = 0;

    // "restoring", "signedIn", "signedOut", "unavailable".
    static QString name(SessionState state);

Q_SIGNALS:
    // The session state or the businesses changed (or were delivered again unchanged).
    void changed();
};

} // namespace kivo
