#include "shell/PlanSummary.h"

#include "kit/DecodingError.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

#include <QJsonObject>

#include <cmath>

namespace kivo {

namespace {

bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

QJsonObject requiredObject(const QJsonObject &parent, const QString &key)
{
    const QJsonValue value = parent.value(key);
    if (!present(value))
        throw DecodingError(DecodingError::Kind::missing, key);
    if (!value.isObject())
        throw DecodingError(DecodingError::Kind::malformed, key);
    return value.toObject();
}

// Absent and null are nothing; any other kind than an object fails the answer.
std::optional<QJsonObject> optionalObject(const std::optional<QJsonObject> &parent, const QString &key)
{
    if (!parent)
        return std::nullopt;
    const QJsonValue value = parent->value(key);
    if (!present(value))
        return std::nullopt;
    if (!value.isObject())
        throw DecodingError(DecodingError::Kind::malformed, key);
    return value.toObject();
}

// A run count may be fractional; its fraction is dropped. One beyond 64 bits makes the
// answer unreadable.
std::optional<qint64> runCount(const std::optional<QJsonObject> &parent)
{
    const QString key = QStringLiteral("managed_runs");
    if (!parent)
        return std::nullopt;
    const QJsonValue value = parent->value(key);
    if (!present(value))
        return std::nullopt;
    if (!value.isDouble())
        throw DecodingError(DecodingError::Kind::malformed, key);
    const auto count = exactInteger(std::trunc(value.toDouble()));
    if (!count)
        throw DecodingError(DecodingError::Kind::malformed, key);
    return count;
}

} // namespace

PlanSummary PlanSummary::decode(const QByteArray &body)
{
    const auto root = parseJSON(body);
    if (!root || !root->isObject())
        throw DecodingError(DecodingError::Kind::malformed);
    const QJsonObject data = requiredObject(root->toObject(), QStringLiteral("data"));

    PlanSummary plan;
    plan.planID = StrictJSON::requiredString(data, QStringLiteral("plan_id"));
    plan.name = StrictJSON::requiredString(requiredObject(data, QStringLiteral("plan")), QStringLiteral("name"));
    plan.source = StrictJSON::optionalString(data, QStringLiteral("source"));
    plan.limit = runCount(optionalObject(data, QStringLiteral("limits")));
    plan.used = runCount(optionalObject(optionalObject(data, QStringLiteral("usage")), QStringLiteral("used")));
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

QString PlanSummary::help(const QString &host) const
{
    return isFree() ? localizedText(QStringLiteral("Opens plans on %@"), {host})
                    : localizedText(QStringLiteral("Opens billing on %@"), {host});
}

} // namespace kivo
