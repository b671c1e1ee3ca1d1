/*
 * Gathers the account sheet's texts and flags from an account; the overload taking plain values
 * does the work and needs no account object.
 */
#include "session/AccountSheetDisplay.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

AccountSheetDisplay AccountSheetDisplay::of(const PelorinAccount &account)
{
    return of(account.user(), account.sessionState(), AccountStatus::detail(account.sessionState()), account.error());
}

AccountSheetDisplay AccountSheetDisplay::of(const std::optional<User> &user, AccountSessionState state,
                                            const QString &statusDetail, const std::optional<QString> &error)
{
    AccountSheetDisplay content;
    content.title = localizedText(u"Kivo Ads account"_s);
    // The email is used whenever a user is present, whatever the state; statusDetail fills in only
    // without one.
    content.status = user ? localizedText(u"Signed in as %@"_s, {user->email}) : statusDetail;
    content.restoring = state == AccountSessionState::restoring;
    content.error = error;
    return content;
}

} // namespace kivo
