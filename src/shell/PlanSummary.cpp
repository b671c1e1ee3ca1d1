#include "shell/PlanSummary.h"

#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

#include <QJsonObject>

#include <cmath>

namespace kivo {

namespace {

[[noreturn]] void unreadable(const char *where)
{
    throw URLError(URLError::Code::cannotDecodeRawData,
                   QStringLiteral("The plan answer could not be read (%1).").arg(QLatin1String(where)));
}

QJsonObject requiredObject(const QJsonObject &parent, const QString &key, const char *where)
{
    const QJsonValue value = parent.value(key);
    if (!value.isObject())
        unreadable(where);
    return value.toObject();
}

QString requiredString(const QJsonObject &parent, const QString &key, const char *where)
{
    const QJsonValue value = parent.value(key);
    if (!value.isString())
        unreadable(where);
    return value.toString();
}

// Absent and null are nothing; any other type than the one asked for is an error.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

std::optional<QJsonObject> optionalObject(const QJsonObject &parent, const QString &key, const char *where)
{
    const QJsonValue value = parent.value(key);
    if (!present(value))
        return std::nullopt;
    if (!value.isObject())
        unreadable(where);
    return value.toObject();
}

// A run count may be fractional; its fraction is dropped.
std::optional<qint64> runCount(const std::optional<QJsonObject> &parent, const char *where)
{
    if (!parent)
        return std::nullopt;
    const QJsonValue value = parent->value(QLatin1String("managed_runs"));
    if (!present(value))
        return std::nullopt;
    if (!value.isDouble())
        unreadable(where);
    const auto count = exactInteger(std::trunc(value.toDouble()));
    if (!count)
        unreadable(where);
    return count;
}

} // namespace

PlanSummary PlanSummary::decode(const QByteArray &body)
{
    const auto root = parseJSON(body);
    if (!root || !root->isObject())
        unreadable("body");
    const QJsonObject data = requiredObject(root->toObject(), QStringLiteral("data"), "data");

    PlanSummary plan;
    plan.planID = requiredString(data, QStringLiteral("plan_id"), "data.plan_id");
    plan.name = requiredString(requiredObject(data, QStringLiteral("plan"), "data.plan"), QStringLiteral("name"),
                               "data.plan.name");
    const QJsonValue source = data.value(QLatin1String("source"));
    if (present(source)) {
        if (!source.isString())
            unreadable("data.source");
        plan.source = source.toString();
    }
    plan.limit = runCount(optionalObject(data, QStringLiteral("limits"), "data.limits"), "data.limits.managed_runs");
    const auto usage = optionalObject(data, QStringLiteral("usage"), "data.usage");
    const auto used = usage ? optionalObject(*usage, QStringLiteral("used"), "data.usage.used") : std::nullopt;
    plan.used = runCount(used, "data.usage.used.managed_runs");
    return plan;
}

bool PlanSummary::isFree() const
{
    return planID == QLatin1String("free_v1") && (!source || *source == QLatin1String("free"));
}

QString PlanSummary::detail() const
{
    if (isFree())
        return localizedText(QStringLiteral("Upgrade"));
    if (limit && *limit > 0)
        return localizedText(QStringLiteral("%@ of %@ AI reports used"),
                             {QString::number(used.value_or(0)), QString::number(*limit)});
    return localizedText(QStringLiteral("Manage plan"));
}

} // namespace kivo
