#pragma once

#include "shell/ShellAccount.h"

#include <QString>

#include <optional>

namespace kivo {

// The notice a native section shows in place of its content while nobody is signed in
// or the signed-in user has no business yet.
struct SectionGate
{
    enum class Action {
        none,
        restore,     // check the session again
        signIn,      // prepare the account's page, then open the account sheet
        openWebsite, // the service's web origin in the browser
    };

    QString symbol;
    QString title;
    QString message;
    std::optional<QString> buttonTitle;
    Action action = Action::none;

    bool operator==(const SectionGate &) const = default;

    // Decides on the user first: with a known user the content shows even while the
    // session is restored or unreachable. Nothing means the content shows. `host` is the
    // web origin's host name.
    static std::optional<SectionGate> decide(bool hasUser, AccountSessionState state, bool hasBusinesses,
                                             const QString &statusDetail, const QString &host);
};

} // namespace kivo
