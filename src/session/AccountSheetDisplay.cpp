#include "session/AccountSheetDisplay.h"

#include "kit/LocalizedText.h"

namespace kivo {

AccountSheetDisplay AccountSheetDisplay::of(const PelorinAccount &account)
{
    return of(account.user(), account.sessionState(), account.statusDetail(), account.error());
}

AccountSheetDisplay AccountSheetDisplay::of(const std::optional<User> &user, AccountSessionState state,
                                            const QString &statusDetail, const std::optional<QString> &error)
{
    AccountSheetDisplay content;
    content.title = localizedText(QStringLiteral("Kivo Ads account"));
    content.status = user ? localizedText(QStringLiteral("Signed in as %@"), {user->email}) : statusDetail;
    content.restoring = state == AccountSessionState::restoring;
    content.error = error;
    return content;
}

} // namespace kivo
