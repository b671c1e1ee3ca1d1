/*
 * Turns a session state into a fixed word, which MenuBarRefreshTimer compares as part of its store
 * key to see whether anything changed.
 */
#include "menubar/MenuBarAccount.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

MenuBarAccount::~MenuBarAccount() = default;

QString MenuBarAccount::name(SessionState state)
{
    switch (state) {
    case SessionState::restoring: return u"restoring"_s;
    case SessionState::signedIn: return u"signedIn"_s;
    case SessionState::signedOut: return u"signedOut"_s;
    case SessionState::unavailable: return u"unavailable"_s;
    }
    return {};
}

} // namespace kivo
