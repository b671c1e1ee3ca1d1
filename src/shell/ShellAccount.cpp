/*
 * Gives the account interface its destructor and spells each session state as a fixed, unlocalized
 * word, so the reload key built from it does not depend on the language.
 */
#include "shell/ShellAccount.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ShellAccount::~ShellAccount() = default;

QString ShellAccount::name(AccountSessionState state)
{
    switch (state) {
    case AccountSessionState::restoring: return u"restoring"_s;
    case AccountSessionState::signedIn: return u"signedIn"_s;
    case AccountSessionState::signedOut: return u"signedOut"_s;
    case AccountSessionState::unavailable: return u"unavailable"_s;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace kivo
