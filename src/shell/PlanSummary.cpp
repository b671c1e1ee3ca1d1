/*
 * Reads a business's plan, decodes it strictly and words it for display. read() fetches the answer
 * and passes its body to decode(), which throws on a missing required key or a wrong type, while
 * absent limits or usage merely leave their counts empty. The texts then depend on isFree() first
 * and on the counts second.
 */
#include "shell/PlanSummary.h"

#include "kit/DecodingError.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// An absent key reads as undefined, so it counts the same as an explicit null.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// Absent or null is reported as missing, any other kind than an object as malformed, each with the
// key's name.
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
    // Taking an optional parent lets lookups be chained: one absent level makes the whole chain
    // empty.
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
    const QString key = u"managed_runs"_s;
    if (!parent)
        return std::nullopt;
    const QJsonValue value = parent->value(key);
    if (!present(value))
        return std::nullopt;
    if (!value.isDouble())
        throw DecodingError(DecodingError::Kind::malformed, key);
    // 12.9 becomes 12 before the range check, so a fraction alone never fails the answer.
    const auto count = exactInteger(std::trunc(value.toDouble()));
    if (!count)
        throw DecodingError(DecodingError::Kind::malformed, key);
    return count;
}

} // namespace

const QString PlanSummary::readPath = u"/billing/entitlement"_s;

QCoro::Task<std::optional<PlanSummary>> PlanSummary::read(APIReading &api, QString brandID)
{
    auto read = optionalRead(api, readPath, brandQuery(brandID),
                             [](const APIResponse &answer) { return PlanSummary::decode(answer.data); });
    co_return co_await std::move(read);
}

PlanSummary PlanSummary::decode(const QByteArray &body)
{
    const auto root = parseJSON(body);
    if (!root || !root->isObject())
        throw DecodingError(DecodingError::Kind::malformed);
    const QJsonObject data = requiredObject(root->toObject(), u"data"_s);

    PlanSummary plan;
    plan.planID = StrictJSON::requiredString(data, u"plan_id"_s);
    plan.name = StrictJSON::requiredString(requiredObject(data, u"plan"_s), u"name"_s);
    plan.source = StrictJSON::optionalString(data, u"source"_s);
    plan.limit = runCount(optionalObject(data, u"limits"_s));
    // Walks usage, then used, then managed_runs; the limit above sits one level higher, directly
    // in limits.
    plan.used = runCount(optionalObject(optionalObject(data, u"usage"_s), u"used"_s));
    return plan;
}

bool PlanSummary::isFree() const
{
    // A missing source counts as free, but any source other than "free" makes even this plan ID
    // not free.
    return planID == "free_v1"_L1 && (!source || *source == "free"_L1);
}

QString PlanSummary::detail() const
{
    if (isFree())
        return localizedText(u"Upgrade"_s);
    // A limit of 50 with no usage reads "0 of 50"; a limit that is absent, zero or negative falls
    // through to the plain text below.
    if (limit && *limit > 0)
        return localizedText(u"%@ of %@ AI reports used"_s,
                             {QString::number(used.value_or(0)), QString::number(*limit)});
    return localizedText(u"Manage plan"_s);
}

QString PlanSummary::help(const QString &host) const
{
    return isFree() ? localizedText(u"Opens plans on %@"_s, {host}) : localizedText(u"Opens billing on %@"_s, {host});
}

} // namespace kivo
