#include "workspaces/BrowserPolicy.h"

#include "kit/LocalizedText.h"

namespace kivo::BrowserPolicy {

Decision decide(const QUrl &url)
{
    if (url.isEmpty())
        return Decision::cancel;
    const QString scheme = url.scheme();
    if (scheme == QStringLiteral("https") || scheme == QStringLiteral("about") || scheme == QStringLiteral("blob"))
        return Decision::allow;
    return Decision::refuse;
}

std::optional<QUrl> typedAddress(const QString &text)
{
    QString address = text.trimmed();
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("https://"));
    const QUrl url(address);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty() || !url.userName().isEmpty()
        || !url.password().isEmpty())
        return std::nullopt;
    return url;
}

QString sessionLabel(const QUrl &url, const QStringList &signInDomains)
{
    const QString host = url.host().toLower();
    bool provider = false;
    for (const QString &domain : signInDomains) {
        const QString lower = domain.toLower();
        if (lower.isEmpty())
            continue;
        provider = provider || host == lower || host.endsWith(u'.' + lower);
    }
    static const QStringList checkPages = {
        QStringLiteral("login"),
        QStringLiteral("login.php"),
        QStringLiteral("checkpoint"),
        QStringLiteral("two_factor"),
    };
    if (provider) {
        const QStringList pieces = url.path(QUrl::FullyDecoded).toLower().split(u'/', Qt::SkipEmptyParts);
        for (const QString &piece : pieces) {
            if (checkPages.contains(piece))
                return localizedText(QStringLiteral("Provider sign-in or security check"));
        }
    }
    return localizedText(QStringLiteral("Persistent workspace · identity not verified"));
}

QString initialSessionLabel()
{
    return localizedText(QStringLiteral("Persistent workspace · identity not checked"));
}

QString refusedText()
{
    return localizedText(QStringLiteral("This link needs another app. Open it yourself in a trusted browser."));
}

QString invalidAddressText()
{
    return localizedText(QStringLiteral("Enter a valid HTTPS address."));
}

QString processEndedText()
{
    return localizedText(QStringLiteral("The page stopped responding. Reload to continue with your saved session."));
}

QString loadFailureText(int code, bool certificate)
{
    // Chromium's network errors: -1xx connection, -2xx certificate, -3xx HTTP, -8xx DNS.
    if (certificate || (code <= -200 && code > -300))
        return localizedText(
            QStringLiteral("This site’s security certificate isn’t valid, so the page wasn’t opened."));
    switch (code) {
    case -106: // INTERNET_DISCONNECTED
    case -21:  // NETWORK_CHANGED
        return localizedText(QStringLiteral("You’re offline. Check your internet connection, then reload."));
    case -105: // NAME_NOT_RESOLVED
    case -137: // NAME_RESOLUTION_FAILED
        return localizedText(QStringLiteral("Couldn’t find this site. Check the address and your connection."));
    case -7:   // TIMED_OUT
    case -100: // CONNECTION_CLOSED
    case -101: // CONNECTION_RESET
    case -102: // CONNECTION_REFUSED
    case -104: // CONNECTION_FAILED
    case -109: // ADDRESS_UNREACHABLE
    case -118: // CONNECTION_TIMED_OUT
        return localizedText(QStringLiteral("The site didn’t answer. Try reloading in a moment."));
    default: break;
    }
    if (code <= -800 && code > -900)
        return localizedText(QStringLiteral("Couldn’t find this site. Check the address and your connection."));
    return localizedText(QStringLiteral("The page couldn’t be loaded. Try reloading."));
}

} // namespace kivo::BrowserPolicy
