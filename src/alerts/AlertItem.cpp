#include "alerts/AlertItem.h"

#include "kit/ViewJSON.h"

#include <QRegularExpression>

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
    case Severity::info:
        return QStringLiteral("info");
    case Severity::warning:
        return QStringLiteral("warning");
    case Severity::alert:
        return QStringLiteral("alert");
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
    // [0-9], as \d also takes other scripts' digits; \z, as $ also takes a final line end.
    static const QRegularExpression shape(QStringLiteral(
        "\\A([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?(Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    const auto match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    int milliseconds = 0;
    if (match.hasCaptured(7))
        milliseconds = match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    const QStringView zone = match.capturedView(8);
    if (zone != u"Z") {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (zone.front() == u'-' ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace kivo
