#include "session/DesktopRuntime.h"

#include "platform/Preferences.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace kivo::DesktopRuntime {

namespace {

const QString dataVariable = u"PELORIN_DESKTOP_DATA"_s;
const QLatin1String httpsPrefix("https://");

} // namespace

QString root()
{
    return root(QProcessEnvironment::systemEnvironment());
}

QString root(const QProcessEnvironment &environment)
{
    // Made absolute as a file address would be, so a later change of the working
    // directory cannot move the data; an empty value is the working directory.
    if (environment.contains(dataVariable))
        return QDir(environment.value(dataVariable)).absolutePath();
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        qFatal("Kivo Ads: the user's data folder is unknown");
    return dataHome + "/PelorinDesktop"_L1;
}

bool isPelorin(const QString &address)
{
    if (!address.startsWith(httpsPrefix) || !QUrl(address).isValid())
        return false;
    // The authority as written must be the host alone: a user, a password or a port
    // (even ":443") makes it differ, and so does another letter case.
    const qsizetype start = httpsPrefix.size();
    qsizetype end = address.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = address.indexOf(stop, start);
        if (at >= 0 && at < end)
            end = at;
    }
    return QStringView(address).mid(start, end - start) == Preferences::websiteURL().host();
}

bool isPelorin(const QUrl &url)
{
    return isPelorin(url.toString(QUrl::FullyEncoded));
}

std::optional<QString> restorable(const QString &address)
{
    if (!isPelorin(address))
        return std::nullopt;
    const QUrl url(address);
    const QString path = url.path();
    if (path != "/dashboard"_L1 && !path.startsWith("/dashboard/"_L1))
        return std::nullopt;
    const QUrl bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!bare.isValid())
        return std::nullopt;
    return bare.toString(QUrl::FullyEncoded);
}

std::optional<QString> restorable(const QUrl &url)
{
    return restorable(url.toString(QUrl::FullyEncoded));
}

} // namespace kivo::DesktopRuntime
