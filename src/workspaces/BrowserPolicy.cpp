/*
 * Decides what the embedded browser may open and which sentence the user reads about it, in free
 * functions that depend only on their arguments. Typed text meets a narrower test than navigation:
 * typedAddress() accepts https alone, while decide() also allows about and blob. The label and
 * failure functions only choose text and stop nothing themselves.
 */
#include "workspaces/BrowserPolicy.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::BrowserPolicy {

Decision decide(const QUrl &url)
{
    // Tested first, because an empty URL also has an empty scheme and would otherwise end as a
    // refusal.
    if (url.isEmpty())
        return Decision::cancel;
    const QString scheme = url.scheme();
    if (scheme == u"https"_s || scheme == u"about"_s || scheme == u"blob"_s)
        return Decision::allow;
    return Decision::refuse;
}

std::optional<QUrl> typedAddress(const QString &text)
{
    QString address = text.trimmed();
    // A bare host name passes with the prefix, while text that already names http keeps it and
    // fails the check below. Empty text becomes the prefix alone, which has no host and is turned
    // down as well.
    if (!address.contains(u"://"_s))
        address.prepend(u"https://"_s);
    const QUrl url(address);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty() || !url.userName().isEmpty()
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
        // An empty entry would equal the empty host of a page such as about:blank.
        if (lower.isEmpty())
            continue;
        provider = provider || host == lower || host.endsWith(u'.' + lower);
    }
    static const QStringList checkPages = {
        u"login"_s,
        u"login.php"_s,
        u"checkpoint"_s,
        u"two_factor"_s,
    };
    if (provider) {
        // Whole path segments are compared, at any depth and in lower case: /a/Login/ matches,
        // /login-help does not.
        const QStringList pieces = url.path(QUrl::FullyDecoded).toLower().split(u'/', Qt::SkipEmptyParts);
        for (const QString &piece : pieces) {
            if (checkPages.contains(piece))
                return localizedText(u"Provider sign-in or security check"_s);
        }
    }
    return localizedText(u"Persistent workspace · identity not verified"_s);
}

QString initialSessionLabel()
{
    return localizedText(u"Persistent workspace · identity not checked"_s);
}

QString refusedText()
{
    return localizedText(u"This link needs another app. Open it yourself in a trusted browser."_s);
}

QString invalidAddressText()
{
    return localizedText(u"Enter a valid HTTPS address."_s);
}

QString processEndedText()
{
    return localizedText(u"The page stopped responding. Reload to continue with your saved session."_s);
}

QString loadFailureText(int code, bool certificate)
{
    // Chromium's network errors: -1xx connection, -2xx certificate, -3xx HTTP, -8xx DNS.
    if (certificate || (code <= -200 && code > -300))
        return localizedText(u"This site’s security certificate isn’t valid, so the page wasn’t opened."_s);
    switch (code) {
    case -106: // INTERNET_DISCONNECTED
    case -21:  // NETWORK_CHANGED
        return localizedText(u"You’re offline. Check your internet connection, then reload."_s);
    case -105: // NAME_NOT_RESOLVED
    case -137: // NAME_RESOLUTION_FAILED
        return localizedText(u"Couldn’t find this site. Check the address and your connection."_s);
    case -7:   // TIMED_OUT
    case -100: // CONNECTION_CLOSED
    case -101: // CONNECTION_RESET
    case -102: // CONNECTION_REFUSED
    case -104: // CONNECTION_FAILED
    case -109: // ADDRESS_UNREACHABLE
    case -118: // CONNECTION_TIMED_OUT
        return localizedText(u"The site didn’t answer. Try reloading in a moment."_s);
    default: break;
    }
    // Covers -800 to -899, the DNS errors, with the same sentence as the failed name lookups
    // above. A code outside the listed cases and ranges, such as -310, gets the general sentence
    // below.
    if (code <= -800 && code > -900)
        return localizedText(u"Couldn’t find this site. Check the address and your connection."_s);
    return localizedText(u"The page couldn’t be loaded. Try reloading."_s);
}

} // namespace kivo::BrowserPolicy
