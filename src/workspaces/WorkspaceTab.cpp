/*
 * Builds the tabs a workspace starts with, words their spoken labels, and reduces addresses to
 * what may be stored. safeURL() first refuses an address outright for its scheme, credentials or
 * path, then removes listed query items and the fragment from the rest. The result is either
 * nothing or fully encoded text.
 */
#include "workspaces/WorkspaceTab.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QList<WorkspaceTab> WorkspaceTab::initial(const OutsideHosts &hosts)
{
    // The title is translated once, when the tab is made, and stored in that language; the kind is
    // stored untranslated.
    const auto tab = [](const char *title, const char *kind, std::optional<QString> url) {
        return WorkspaceTab{QUuid::createUuid(), localizedText(QString::fromUtf8(title)), QString::fromUtf8(kind),
                            std::move(url)};
    };
    return {
        tab("Overview", "overview", std::nullopt),
        tab("Ads Manager", "web", hosts.adsManagerStart().toString(QUrl::FullyEncoded)),
        tab("Business Suite", "web", hosts.businessSuiteHome().toString(QUrl::FullyEncoded)),
        tab("Analytics", "analytics", std::nullopt),
        tab("Decisions", "decisions", std::nullopt),
    };
}

std::optional<QString> WorkspaceTab::safeURL(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != u"https"_s)
        return std::nullopt;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;

    // Decoded, so an escaped letter cannot hide a sign-in page.
    const QString path = url.path(QUrl::FullyDecoded).toLower();
    static const QStringList privatePages = {
        u"login"_s, u"oauth"_s, u"checkpoint"_s, u"recover"_s, u"two_factor"_s, u"dialog"_s,
    };
    // The words match anywhere in the path, not just as whole segments, so both /login/device and
    // /bloginfo are refused.
    for (const QString &word : privatePages) {
        if (path.contains(word))
            return std::nullopt;
    }

    static const QStringList secretKeys = {
        u"access_token"_s, u"refresh_token"_s, u"code"_s, u"state"_s, u"signed_request"_s, u"nonce"_s, u"token"_s,
    };
    QUrl clean = url;
    QStringList kept;
    if (url.hasQuery()) {
        // Work on the encoded pieces so that what is kept keeps its exact spelling.
        const QString query = url.query(QUrl::FullyEncoded);
        for (const QString &item : query.split(u'&')) {
            const QString encodedName = item.section(u'=', 0, 0);
            // Names are compared decoded and in lower case: a=1&%43ode=x&b=%20 loses the middle
            // item, since %43ode reads as "code", and keeps a=1&b=%20 exactly as written.
            const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8()).toLower();
            if (!secretKeys.contains(name))
                kept.append(item);
        }
    }
    // A bare question mark splits into one empty item and counts as no query. Setting a null
    // string removes the question mark as well.
    if (kept.isEmpty() || (kept.size() == 1 && kept.first().isEmpty()))
        clean.setQuery(QString());
    else
        clean.setQuery(kept.join(u'&'), QUrl::StrictMode);
    clean.setFragment(QString());

    if (!clean.isValid())
        return std::nullopt;
    return clean.toString(QUrl::FullyEncoded);
}

QString WorkspaceTab::spokenName() const
{
    return localizedText(u"Tab: %@"_s, {title});
}

QString WorkspaceTab::closeName() const
{
    return localizedText(u"Close %@"_s, {title});
}

} // namespace kivo
