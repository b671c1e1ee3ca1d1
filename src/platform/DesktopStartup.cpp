#include "platform/DesktopStartup.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::DesktopStartup {

QString loginStatus(const LoginItem &item)
{
    return statusText(item.status());
}

QString statusText(LoginItem::Status status)
{
    switch (status) {
    case LoginItem::Status::notRegistered: return localizedText(u"Off"_s);
    case LoginItem::Status::enabled: return localizedText(u"Enabled"_s);
    case LoginItem::Status::requiresApproval:
        // On this desktop the user's own switch in the startup settings, not an approval.
        return localizedText(u"Turned off in your desktop's startup settings"_s);
    case LoginItem::Status::notFound: return localizedText(u"App not registered"_s);
    }
    return localizedText(u"Unknown"_s);
}

} // namespace kivo::DesktopStartup
