#include "session/SourceStatus.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

namespace kivo {

namespace {

// Characters a word runs through without ending, as the Unicode case rules have it
// ("don't" stays one word).
bool isCaseIgnorable(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier: return true;
    default: break;
    }
    switch (c.unicode()) {
    case u'\'':
    case u'.':
    case u':':
    case u'\u00B7':
    case u'\u2018':
    case u'\u2019':
    case u'\u2024': return true;
    default: return false;
    }
}

bool isCased(QChar c)
{
    return c.isLower() || c.isUpper() || c.isTitleCase();
}

// Title case at the start of each run of cased letters, lower case inside it:
// "google_ads" gives "Google_Ads", "ga4x" gives "Ga4X".
QString capitalized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool inWord = false;
    for (const QChar c : text) {
        if (isCased(c)) {
            result.append(inWord ? c.toLower() : c.toTitleCase());
            inWord = true;
        } else {
            result.append(c);
            if (!isCaseIgnorable(c))
                inWord = false;
        }
    }
    return result;
}

} // namespace

QString SourceStatus::displayName() const
{
    if (source == QLatin1String("shopify"))
        return localizedText(QStringLiteral("Your store"));
    if (source == QLatin1String("meta"))
        return QStringLiteral("Meta Ads");
    if (source == QLatin1String("google_ads"))
        return QStringLiteral("Google Ads");
    if (source == QLatin1String("ga4"))
        return QStringLiteral("Google Analytics");
    if (source == QLatin1String("fulfilment"))
        return localizedText(QStringLiteral("Shipping"));
    return capitalized(source);
}

QList<SourceStatus> SourceStatus::decodeList(const QByteArray &body)
{
    const auto parsed = parseJSON(body);
    if (!parsed || !parsed->isObject())
        return {};
    const auto data = parsed->toObject().value(QLatin1String("data"));
    if (!data.isObject())
        return {};
    const auto sources = data.toObject().value(QLatin1String("sources"));
    if (!sources.isArray())
        return {};
    const auto elements = sources.toArray();
    QList<SourceStatus> result;
    result.reserve(elements.size());
    for (const auto &element : elements) {
        if (!element.isObject())
            return {};
        const auto entry = element.toObject();
        const auto source = entry.value(QLatin1String("source"));
        const auto state = entry.value(QLatin1String("state"));
        if (!source.isString() || !state.isString())
            continue;
        const auto lastSync = entry.value(QLatin1String("last_sync_at"));
        result.append(SourceStatus{
            source.toString(),
            state.toString(),
            ViewJSON::isTrue(entry.value(QLatin1String("required"))),
            ViewJSON::number(entry.value(QLatin1String("age_hours"))),
            lastSync.isString() ? std::optional<QString>(lastSync.toString()) : std::nullopt,
            ViewJSON::isTrue(entry.value(QLatin1String("no_recent_delivery"))),
        });
    }
    return result;
}

ConnectionDot connectionHealth(const QList<SourceStatus> &statuses)
{
    // One "error" anywhere outweighs every "stale", so it is looked for first.
    for (const auto &status : statuses) {
        if (status.state == QLatin1String("error"))
            return ConnectionDot::problem;
    }
    for (const auto &status : statuses) {
        if (status.state == QLatin1String("stale") || (status.required && status.state == QLatin1String("missing")))
            return ConnectionDot::attention;
    }
    return ConnectionDot::ok;
}

} // namespace kivo
