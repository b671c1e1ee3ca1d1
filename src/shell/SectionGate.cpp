/*
 * Picks the notice that stands in for a section's content, from the session's state and whether
 * there is a business. The cases are tried in order and the first that fits returns, so the later
 * ones rely on the earlier having been ruled out.
 */
#include "shell/SectionGate.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

std::optional<SectionGate> SectionGate::decide(bool hasUser, AccountSessionState state, bool hasBusinesses,
                                               const QString &statusDetail, const QString &host)
{
    using State = AccountSessionState;
    // The check is still running, so there is no button and no action to go with it.
    if (!hasUser && state == State::restoring)
        return SectionGate{u"person.crop.circle"_s, localizedText(u"Restoring your session"_s),
                           localizedText(u"Checking your saved Kivo Ads sign-in…"_s), std::nullopt, Action::none};
    if (!hasUser && state == State::unavailable)
        return SectionGate{u"wifi.exclamationmark"_s, localizedText(u"Can't reach Kivo Ads"_s), statusDetail,
                           localizedText(u"Try again"_s), Action::restore};
    // Takes every other session state without a user.
    if (!hasUser)
        return SectionGate{u"person.crop.circle"_s, localizedText(u"Sign in to Kivo Ads"_s),
                           localizedText(u"Sign in once and Kivo Ads keeps you signed in on this computer."_s),
                           localizedText(u"Sign in"_s), Action::signIn};
    // A user is certain from here on, so the session's state no longer matters.
    if (!hasBusinesses)
        return SectionGate{
            u"building.2"_s, localizedText(u"Add your first business"_s),
            localizedText(u"Finish setting up your business on %@. It appears here as soon as it's ready."_s, {host}),
            localizedText(u"Open %@"_s, {host}), Action::openWebsite};
    return std::nullopt;
}

} // namespace kivo
