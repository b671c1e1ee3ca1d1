#include "kit/KivoWeb.h"

#include "kit/Preferences.h"

namespace kivo::KivoWeb {

namespace {

QUrl onOrigin(const char *path)
{
    const QUrl &origin = Preferences::websiteURL();
    const QUrl url(origin.toString() + QLatin1String(path), QUrl::StrictMode);
    return url.isValid() ? url : origin;
}

} // namespace

QUrl reports()
{
    static const QUrl url = onOrigin("/dashboard/reports");
    return url;
}

QUrl connectionsSettings()
{
    static const QUrl url = onOrigin("/dashboard/settings#connections");
    return url;
}

QUrl billing()
{
    static const QUrl url = onOrigin("/dashboard/billing");
    return url;
}

QUrl goals()
{
    static const QUrl url = onOrigin("/dashboard/goals");
    return url;
}

QString encodeComponent(const QString &text)
{
    // Qt leaves ALPHA, DIGIT and "-._~" alone; the rest of JavaScript's set is added.
    // A lone surrogate goes out as the replacement character's bytes, so the text can
    // never reach the query unencoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

} // namespace kivo::KivoWeb
