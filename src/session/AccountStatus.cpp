/*
 * Maps each session state to the localized texts shown to the user, one switch for the short title
 * and one for the sentence. Neither keeps state, and a new session state needs a case in both.
 */
#include "session/AccountStatus.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::AccountStatus {

QString title(AccountSessionState state)
{
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // missing one.
    switch (state) {
    case AccountSessionState::restoring: return localizedText(u"Restoring session"_s);
    case AccountSessionState::signedIn: return localizedText(u"Connected"_s);
    case AccountSessionState::signedOut: return localizedText(u"Sign in to Kivo Ads"_s);
    case AccountSessionState::unavailable: return localizedText(u"Connection interrupted"_s);
    }
    return {};
}

QString detail(AccountSessionState state)
{
    switch (state) {
    case AccountSessionState::restoring: return localizedText(u"Checking your saved Kivo Ads session…"_s);
    case AccountSessionState::signedIn:
        return localizedText(u"Your session renews automatically while you use Kivo Ads."_s);
    case AccountSessionState::signedOut:
        return localizedText(u"Sign in once. Kivo Ads will keep your session on this computer."_s);
    case AccountSessionState::unavailable:
        return localizedText(u"Your saved session is retained. Retry when the connection is available."_s);
    }
    return {};
}

} // namespace kivo::AccountStatus
