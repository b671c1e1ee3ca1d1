#include "platform/DesktopStartup.h"

#include "kit/LocalizedText.h"

namespace kivo::DesktopStartup {

QString loginStatus(const LoginItem &item)
{
    return statusText(item.status());
}

QString statusText(LoginItem::Status status)
{
    switch (status) {
    case LoginItem::Status::notRegistered: return localizedText(QStringLiteral("Off"));
    case LoginItem::Status::enabled: return localizedText(QStringLiteral("Enabled"));
    case LoginItem::Status::requiresApproval:
        // On this desktop the user's own switch in the startup settings, not an approval.
        return localizedText(QStringLiteral("Turned off in your desktop's startup settings"));
    case LoginItem::Status::notFound: return localizedText(QStringLiteral("App not registered"));
    }
    return localizedText(QStringLiteral("Unknown"));
}

} // namespace kivo::DesktopStartup
