#pragma once

#include "session/PelorinAccount.h"

#include <QString>

#include <optional>

namespace kivo {

// What the account sheet's header and error line say for the account's state.
struct AccountSheetDisplay
{
    QString title;
    // "Signed in as" the user's email, else the state's detail.
    QString status;
    // Progress shows and "Refresh" waits while the session is being checked.
    bool restoring = false;
    std::optional<QString> error;

    static AccountSheetDisplay of(const PelorinAccount &account);
    static AccountSheetDisplay of(const std::optional<User> &user, AccountSessionState state,
                                  const QString &statusDetail, const std::optional<QString> &error);

    bool operator==(const AccountSheetDisplay &) const = default;
};

} // namespace kivo
