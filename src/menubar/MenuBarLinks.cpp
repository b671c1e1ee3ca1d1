/*
 * Takes the origin from Preferences once, on the first call, and returns the same stored address
 * on later calls.
 */
#include "menubar/MenuBarLinks.h"

#include "platform/Preferences.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::MenuBarLinks {

const QUrl &createCampaign()
{
    static const QUrl url = [] {
        QUrl page = Preferences::websiteURL();
        page.setPath(u"/dashboard/action-queue"_s);
        return page;
    }();
    return url;
}

} // namespace kivo::MenuBarLinks
