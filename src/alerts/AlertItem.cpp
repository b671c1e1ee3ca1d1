#include "alerts/AlertItem.h"

#include "kit/InternetDate.h"
#include "kit/ViewJSON.h"

namespace kivo {

namespace {

QString stringOrEmpty(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

} // namespace

std::optional<AlertItem> AlertItem::decode(const QJsonObject &object)
{
    const auto id = ViewJSON::string(object.value(QLatin1String("alert_id")));
    if (!id)
        return std::nullopt;
    const auto title = ViewJSON::string(object.value(QLatin1String("title")));
    if (!title)
        return std::nullopt;
    AlertItem item;
    item.id = *id;
    item.title = *title;
    item.kind = stringOrEmpty(object.value(QLatin1String("kind")));
    item.body = stringOrEmpty(object.value(QLatin1String("body")));
    item.day = stringOrEmpty(object.value(QLatin1String("day")));
    item.severity = severityFromRaw(stringOrEmpty(object.value(QLatin1String("severity")))).value_or(Severity::info);
    item.actionPath = ViewJSON::string(object.value(QLatin1String("action_url")));
    const auto created = object.value(QLatin1String("created_at"));
    if (created.isString())
        item.createdAt = parseInternetDate(created.toString());
    item.read = ViewJSON::isTrue(object.value(QLatin1String("read")));
    return item;
}

QString AlertItem::rawValue(Severity severity)
{
    switch (severity) {
    case Severity::info: return QStringLiteral("info");
    case Severity::warning: return QStringLiteral("warning");
    case Severity::alert: return QStringLiteral("alert");
    }
    return QStringLiteral("info");
}

std::optional<AlertItem::Severity> AlertItem::severityFromRaw(const QString &raw)
{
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
