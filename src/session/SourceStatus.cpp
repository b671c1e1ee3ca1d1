/*
 * Decodes the readiness answer into source statuses, names each source for display and folds the
 * list into one connection dot. decodeList builds the statuses, which connectionHealth reads by
 * state and required alone. The names come from a fixed table, with a title-cased key for sources
 * outside it.
 */
#include "session/SourceStatus.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

using namespace Qt::Literals::StringLiterals;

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
    // These count as punctuation by category, so the test above misses them and they are listed
    // one by one.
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

// Digits and underscores are not cased, so they can neither start a word nor carry one on.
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
            // In "don't" the apostrophe leaves inWord set and the "t" stays lower; in "ga4x" the
            // "4" clears it and the "x" becomes "X".
            if (!isCaseIgnorable(c))
                inWord = false;
        }
    }
    return result;
}

} // namespace

QString SourceStatus::displayName() const
{
    if (source == "shopify"_L1)
        return localizedText(u"Your store"_s);
    if (source == "meta"_L1)
        return u"Meta Ads"_s;
    if (source == "google_ads"_L1)
        return u"Google Ads"_s;
    if (source == "ga4"_L1)
        return u"Google Analytics"_s;
    if (source == "fulfilment"_L1)
        return localizedText(u"Shipping"_s);
    // A key not listed above still gets a readable name: "email_list" gives "Email_List".
    return capitalized(source);
}

QList<SourceStatus> SourceStatus::decodeList(const QByteArray &body)
{
    const auto parsed = parseJSON(body);
    if (!parsed || !parsed->isObject())
        return {};
    const auto data = parsed->toObject().value("data"_L1);
    if (!data.isObject())
        return {};
    const auto sources = data.toObject().value("sources"_L1);
    if (!sources.isArray())
        return {};
    const auto elements = sources.toArray();
    QList<SourceStatus> result;
    result.reserve(elements.size());
    for (const auto &element : elements) {
        // Stricter than the check below: this drops the whole list, statuses already decoded
        // included, because the array is not of the expected shape.
        if (!element.isObject())
            return {};
        const auto entry = element.toObject();
        const auto source = entry.value("source"_L1);
        const auto state = entry.value("state"_L1);
        // An object without a text source or state is skipped alone. Of three entries whose second
        // has a number as its state, the first and third are kept, in order.
        if (!source.isString() || !state.isString())
            continue;
        // Anything but a string, null included, counts as no sync time, and the entry is still
        // kept.
        const auto lastSync = entry.value("last_sync_at"_L1);
        result.append(SourceStatus{
            source.toString(),
            state.toString(),
            ViewJSON::isTrue(entry.value("required"_L1)),
            ViewJSON::number(entry.value("age_hours"_L1)),
            lastSync.isString() ? std::optional<QString>(lastSync.toString()) : std::nullopt,
            ViewJSON::isTrue(entry.value("no_recent_delivery"_L1)),
        });
    }
    return result;
}

ConnectionDot connectionHealth(const QList<SourceStatus> &statuses)
{
    // One "error" anywhere outweighs every "stale", so it is looked for first.
    for (const auto &status : statuses) {
        if (status.state == "error"_L1)
            return ConnectionDot::problem;
    }
    for (const auto &status : statuses) {
        // A missing source that is not required is passed over, and so is a state not named here;
        // a list of only such entries ends as ok.
        if (status.state == "stale"_L1 || (status.required && status.state == "missing"_L1))
            return ConnectionDot::attention;
    }
    return ConnectionDot::ok;
}

} // namespace kivo
