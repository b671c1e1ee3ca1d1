/*
 * Builds the https start pages from whatever host names the settings hold; only the paths are
 * fixed.
 */
#include "workspaces/OutsideHosts.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The path needs its leading slash: QUrl treats a host followed by a relative path as invalid.
QUrl page(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(host);
    url.setPath(path);
    return url;
}

} // namespace

QUrl OutsideHosts::adsManagerStart() const
{
    return page(adsManager, u"/adsmanager/"_s);
}

QUrl OutsideHosts::businessSuiteHome() const
{
    return page(businessSuite, u"/"_s);
}

QUrl OutsideHosts::facebookHome() const
{
    return page(facebook, u"/"_s);
}

} // namespace kivo
