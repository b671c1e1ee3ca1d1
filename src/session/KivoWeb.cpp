#include "session/KivoWeb.h"

#include "platform/Preferences.h"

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
    // A lone surrogate has no UTF-8 form: it goes out as "?" (so "%3F"), never as the
    // text unencoded, and no other character is lost with it.
    QString whole = text;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QChar c = whole.at(i);
        if (c.isHighSurrogate() && i + 1 < whole.size() && whole.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            whole[i] = u'?';
    }
    // Qt leaves ALPHA, DIGIT and "-._~" alone; the rest of JavaScript's set is added.
    return QString::fromLatin1(QUrl::toPercentEncoding(whole, QByteArrayLiteral("!*'()")));
}

} // namespace kivo::KivoWeb
