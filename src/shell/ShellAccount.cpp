#include "shell/ShellAccount.h"

namespace kivo {

ShellAccount::~ShellAccount() = default;

QString ShellAccount::name(SessionState state)
{
    switch (state) {
    case SessionState::restoring: return QStringLiteral("restoring");
    case SessionState::signedIn: return QStringLiteral("signedIn");
    case SessionState::signedOut: return QStringLiteral("signedOut");
    case SessionState::unavailable: return QStringLiteral("unavailable");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace kivo
