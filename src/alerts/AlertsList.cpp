/*
 * Decodes an alerts answer, works out which alerts are new and decides where an alert's link may
 * lead. decode rejects the whole answer for a wrong shape or a count that does not fit, but skips
 * single records that fail. fresh compares the listed ids with the seen ones and returns the next
 * set to keep, bounded by boundedSeen. destination refuses a link at the first check it fails.
 */
#include "alerts/AlertsList.h"

#include "kit/ViewJSON.h"
#include "platform/Preferences.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The answer's "unread" with its fraction dropped; nothing when it is not a number and
// an error (nothing at all) when it does not fit 64 bits.
struct UnreadCount
{
    std::optional<qint64> value;
    bool outOfRange = false;
};

UnreadCount unreadCount(const QJsonValue &value)
{
    const auto number = ViewJSON::number(value);
    if (!number)
        return {};
    // A whole number keeps every digit, even beyond a double's precision.
    const qint64 integer = value.toInteger(0);
    // toInteger returns its argument when the value is no exact integer. For 5 both calls give 5
    // and agree; for 2.7 they give 0 and 1, so the fraction is cut below and 2 is returned.
    if (integer == value.toInteger(1))
        return {integer, false};
    if (const auto truncated = exactInteger(std::trunc(*number)))
        return {*truncated, false};
    return {std::nullopt, true};
}

// An id cut while its alert is still listed would be announced again at the next load.
QSet<QString> boundedSeen(const QSet<QString> &listed, const QSet<QString> &older)
{
    // Listed ids are all kept, even beyond the limit; older ones only fill the room left. With 290
    // listed and 20 others, the 10 greatest others stay.
    QSet<QString> kept = listed;
    QStringList rest;
    for (const auto &id : older) {
        if (!listed.contains(id))
            rest.append(id);
    }
    // Sorting matters only when something must be cut; a set has no fixed order, so the choice
    // would otherwise vary.
    if (kept.size() + rest.size() > AlertsList::seenLimit)
        std::sort(rest.begin(), rest.end(), std::greater<>());
    for (const auto &id : rest) {
        if (kept.size() >= AlertsList::seenLimit)
            break;
        kept.insert(id);
    }
    return kept;
}

} // namespace

bool AlertsList::Destination::operator==(const Destination &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::none: return true;
    case Kind::section: return section == other.section;
    case Kind::web: return address == other.address;
    }
    return false;
}

std::optional<AlertsList> AlertsList::decode(const QByteArray &body)
{
    const auto payload = ViewJSON::dataObject(body);
    if (!payload)
        return std::nullopt;
    const QJsonObject &object = *payload;
    const auto alerts = object.value("alerts"_L1);
    if (!alerts.isArray())
        return std::nullopt;

    AlertsList list;
    for (const auto &record : ViewJSON::records(alerts)) {
        if (auto item = AlertItem::decode(record))
            list.alerts.append(std::move(*item));
    }
    const auto count = unreadCount(object.value("unread"_L1));
    if (count.outOfRange)
        return std::nullopt;
    list.unread = count.value.value_or(
        std::count_if(list.alerts.cbegin(), list.alerts.cend(), [](const AlertItem &item) { return !item.read; }));
    list.storageReady = ViewJSON::isTrue(object.value("storage_ready"_L1));
    return list;
}

AlertsList::Fresh AlertsList::fresh(const QList<AlertItem> &alerts, const std::optional<QSet<QString>> &seen)
{
    QSet<QString> ids;
    for (const auto &item : alerts)
        ids.insert(item.id);
    // A missing set differs from an empty one: with an empty one every unread alert is announced,
    // here none is.
    if (!seen)
        return {{}, boundedSeen(ids, {})};
    Fresh result{{}, boundedSeen(ids, *seen)};
    for (const auto &item : alerts) {
        if (!item.read && !seen->contains(item.id))
            result.notify.append(item);
    }
    return result;
}

AlertsList::Destination AlertsList::destination(const std::optional<QString> &actionPath)
{
    if (!actionPath)
        return Destination::nowhere();
    const QString &link = *actionPath;
    // Two leading slashes would name another host, and browsers read a backslash as a slash, so
    // both are refused before a URL is built.
    if (!link.startsWith(u'/') || link.startsWith("//"_L1) || link.contains(u'\\'))
        return Destination::nowhere();

    const QUrl &origin = Preferences::websiteURL();
    // The link is appended to the origin as text, so the host is compared again once the whole is
    // parsed.
    const QUrl candidate(origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash) + link, QUrl::StrictMode);
    if (!candidate.isValid() || candidate.host() != origin.host())
        return Destination::nowhere();
    // Normalised before the prefix check, so that /dashboard/../account becomes /account and is
    // refused.
    const QUrl standardized = candidate.adjusted(QUrl::NormalizePathSegments);
    if (!standardized.isValid())
        return Destination::nowhere();
    const QString path = standardized.path(QUrl::FullyDecoded);
    if (path != "/dashboard"_L1 && !path.startsWith("/dashboard/"_L1))
        return Destination::nowhere();
    // A dot segment left after standardizing was percent-encoded; the browser would
    // still resolve it and climb out of the dashboard.
    const auto segments = path.split(u'/');
    if (segments.contains("."_L1) || segments.contains(".."_L1))
        return Destination::nowhere();

    static const std::pair<const char *, ShellSection> sections[] = {
        {"/dashboard/ads", ShellSection::ads},
        {"/dashboard/sales", ShellSection::sales},
        {"/dashboard/insights", ShellSection::insights},
        {"/dashboard/connections", ShellSection::connections},
    };
    for (const auto &[sectionPath, section] : sections) {
        // Only the exact path opens a section: /dashboard/ads does, while /dashboard/ads/7 leads
        // to the web page.
        if (path == QLatin1String(sectionPath))
            return Destination::toSection(section);
    }
    return Destination::toWeb(standardized);
}

} // namespace kivo
