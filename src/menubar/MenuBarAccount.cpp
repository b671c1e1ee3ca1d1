#include "menubar/MenuBarAccount.h"

namespace kivo {

MenuBarAccount::~MenuBarAccount() = default;

QString MenuBarAccount::name(SessionState state)
{
    switch (state) {
    case SessionState::restoring: return QStringLiteral("restoring");
    case SessionState::signedIn: return QStringLiteral("signedIn");
    case SessionState::signedOut: return QStringLiteral("signedOut");
    case SessionState::unavailable: return QStringLiteral("unavailable");
    }
    return {};
}

} // namespace kivo
