#include "shell/ShellAccount.h"

namespace kivo {

ShellAccount::~ShellAccount() = default;

QString ShellAccount::name(AccountSessionState state)
{
    switch (state) {
    case AccountSessionState::restoring: return QStringLiteral("restoring");
    case AccountSessionState::signedIn: return QStringLiteral("signedIn");
    case AccountSessionState::signedOut: return QStringLiteral("signedOut");
    case AccountSessionState::unavailable: return QStringLiteral("unavailable");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace kivo
