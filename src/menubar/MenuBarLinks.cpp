#include "menubar/MenuBarLinks.h"

#include "platform/Preferences.h"

namespace kivo::MenuBarLinks {

const QUrl &createCampaign()
{
    static const QUrl url = [] {
        QUrl page = Preferences::websiteURL();
        page.setPath(QStringLiteral("/dashboard/action-queue"));
        return page;
    }();
    return url;
}

} // namespace kivo::MenuBarLinks
