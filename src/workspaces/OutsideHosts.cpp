#include "workspaces/OutsideHosts.h"

namespace kivo {

namespace {

QUrl page(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    return url;
}

} // namespace

QUrl OutsideHosts::adsManagerStart() const
{
    return page(adsManager, QStringLiteral("/adsmanager/"));
}

QUrl OutsideHosts::businessSuiteHome() const
{
    return page(businessSuite, QStringLiteral("/"));
}

QUrl OutsideHosts::facebookHome() const
{
    return page(facebook, QStringLiteral("/"));
}

} // namespace kivo
