/*
 * Turns one JSON record of an alerts answer into an AlertItem. Only a missing id or title rejects
 * the record; the other fields fall back to empty text, no value, info or unread, so one odd field
 * does not cost the user the alert. The severity texts are spelled in rawValue alone, and
 * severityFromRaw searches through it, so both directions agree.
 */
#include "alerts/AlertItem.h"

#include "kit/InternetDate.h"
#include "kit/ViewJSON.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QString stringOrEmpty(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

} // namespace

std::optional<AlertItem> AlertItem::decode(const QJsonObject &object)
{
    const auto id = ViewJSON::string(object.value("alert_id"_L1));
    if (!id)
        return std::nullopt;
    const auto title = ViewJSON::string(object.value("title"_L1));
    if (!title)
        return std::nullopt;
    AlertItem item;
    item.id = *id;
    item.title = *title;
    item.kind = stringOrEmpty(object.value("kind"_L1));
    item.body = stringOrEmpty(object.value("body"_L1));
    item.day = stringOrEmpty(object.value("day"_L1));
    // An unknown or missing severity, such as "Warning" with a capital, becomes info.
    item.severity = severityFromRaw(stringOrEmpty(object.value("severity"_L1))).value_or(Severity::info);
    item.actionPath = ViewJSON::string(object.value("action_url"_L1));
    const auto created = object.value("created_at"_L1);
    if (created.isString())
        item.createdAt = parseInternetDate(created.toString());
    item.read = ViewJSON::isTrue(object.value("read"_L1));
    return item;
}

QString AlertItem::rawValue(Severity severity)
{
    switch (severity) {
    case Severity::info: return u"info"_s;
    case Severity::warning: return u"warning"_s;
    case Severity::alert: return u"alert"_s;
    }
    return u"info"_s;
}

std::optional<AlertItem::Severity> AlertItem::severityFromRaw(const QString &raw)
{
    // A severity added to the enum must join this list too, or its text is not recognised.
    for (const auto candidate : {Severity::info, Severity::warning, Severity::alert}) {
        if (raw == rawValue(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QDateTime> AlertItem::parseInternetDate(const QString &text)
{
    return InternetDate::read(text, InternetDate::Zone::required);
}

} // namespace kivo
