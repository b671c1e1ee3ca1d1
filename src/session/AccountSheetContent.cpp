/*
 * Builds the account sheet's content as a snapshot: one overload reads the account's values, the
 * other combines them without touching the account.
 */
#include "session/AccountSheetContent.h"

#include "kit/LocalizedText.h"

namespace kivo {

AccountSheetContent AccountSheetContent::of(const NativePelorinAccount &account)
{
    return of(account.user(), account.sessionState(), account.statusDetail(), account.error());
}

AccountSheetContent AccountSheetContent::of(const std::optional<User> &user, AccountSessionState state,
                                            const QString &statusDetail, const std::optional<QString> &error)
{
    AccountSheetContent content;
    content.title = localizedText(QStringLiteral("Kivo Ads account"));
    // A present user takes precedence over the state's sentence, even while the session is being
    // restored.
    content.status = user ? localizedText(QStringLiteral("Signed in as %@"), {user->email}) : statusDetail;
    content.restoring = state == AccountSessionState::restoring;
    content.error = error;
    return content;
}

} // namespace kivo
