/*
 * Turns a metrics answer into typed optional fields and judges whether its revenue counts as the
 * store's sales. Decoding is strict about the outer shape, where a bad "data" or "meta" throws,
 * and lenient below it, where a bad field is left empty. Two meta fields also record that they
 * were present but unreadable, because the sales check must tell that apart from absence. Currency
 * conversion works on a copy, so the decoded figures stay in their own currency.
 */
#include "metrics/MetricsEnvelope.h"

#include "kit/DecodingError.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

std::optional<double> doubleOf(const QJsonValue &json)
{
    if (!json.isDouble())
        return std::nullopt;
    return json.toDouble();
}

// Only whole numbers that fit in 64 bits; a fraction such as 0.5 is no integer.
std::optional<qint64> integerOf(const QJsonValue &json)
{
    if (!json.isDouble())
        return std::nullopt;
    return exactInteger(json.toDouble());
}

std::optional<QString> stringOf(const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    return json.toString();
}

// A Boolean, else an integer where non-zero means true.
std::optional<bool> flagOf(const QJsonValue &json)
{
    if (json.isBool())
        return json.toBool();
    if (const auto integer = integerOf(json))
        return *integer != 0;
    return std::nullopt;
}

// All or nothing: one element that is not a number drops the whole series, since skipping it would
// shift the later points. An empty array gives an empty list, not none.
std::optional<QList<double>> numbersOf(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    QList<double> numbers;
    for (const QJsonValue element : json.toArray()) {
        if (!element.isDouble())
            return std::nullopt;
        numbers.append(element.toDouble());
    }
    return numbers;
}

// The series is scaled with the figure so that both stay in one currency: 200 with points 50 and
// 150 at factor 0.5 becomes 100 with 25 and 75. Change and coverage come along unscaled in the
// copy.
std::optional<MetricValue> scaled(const std::optional<MetricValue> &metric, double factor)
{
    if (!metric)
        return std::nullopt;
    MetricValue result = *metric;
    result.value *= factor;
    if (result.sparkline) {
        for (double &point : *result.sparkline)
            point *= factor;
    }
    return result;
}

} // namespace

std::optional<MetricValue> MetricValue::fromJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    // The figure is the one required key; without it the change and series are dropped too.
    const auto value = doubleOf(object.value(u"value"_s));
    if (!value)
        return std::nullopt;
    MetricValue metric;
    metric.value = *value;
    metric.change = doubleOf(object.value(u"change"_s));
    metric.sparkline = numbersOf(object.value(u"sparkline"_s));
    metric.coverage = stringOf(object.value(u"coverage"_s));
    return metric;
}

MetricsData MetricsData::fromJSON(const QJsonObject &json)
{
    MetricsData data;
    data.spend = MetricValue::fromJSON(json.value(u"spend"_s));
    data.revenue = MetricValue::fromJSON(json.value(u"revenue"_s));
    data.roas = MetricValue::fromJSON(json.value(u"roas"_s));
    data.purchases = MetricValue::fromJSON(json.value(u"purchases"_s));
    data.aov = MetricValue::fromJSON(json.value(u"aov"_s));
    data.profit = MetricValue::fromJSON(json.value(u"profit"_s));
    data.rto = MetricValue::fromJSON(json.value(u"rto"_s));
    return data;
}

// The copy carries over the metrics that are not money. Nothing records that a conversion took
// place, so converting a result again multiplies the factors: 2 and then 3 scales by 6.
MetricsData MetricsData::converted(double factor) const
{
    MetricsData result = *this;
    result.spend = scaled(spend, factor);
    result.revenue = scaled(revenue, factor);
    result.aov = scaled(aov, factor);
    result.profit = scaled(profit, factor);
    return result;
}

DataHealth DataHealth::fromJSON(const QJsonObject &json)
{
    DataHealth health;
    health.daysRequested = integerOf(json.value(u"days_requested"_s));
    health.daysWithData = integerOf(json.value(u"days_with_data"_s));
    health.coveragePct = doubleOf(json.value(u"coverage_pct"_s));
    health.status = stringOf(json.value(u"status"_s));
    return health;
}

std::optional<CommerceMeta> CommerceMeta::fromJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    CommerceMeta commerce;
    commerce.source = stringOf(object.value(u"source"_s));
    commerce.label = stringOf(object.value(u"label"_s));
    // An absent or unreadable flag counts as not connected, which also keeps the sales from being
    // authoritative.
    commerce.connected = flagOf(object.value(u"connected"_s)).value_or(false);
    return commerce;
}

MetricsMeta MetricsMeta::fromJSON(const QJsonObject &json)
{
    MetricsMeta meta;
    meta.source = stringOf(json.value(u"source"_s));
    if (const QJsonValue health = json.value(u"data_health"_s); health.isObject())
        meta.dataHealth = DataHealth::fromJSON(health.toObject());

    // contains() is true for an explicit null, so a null "commerce" is malformed, while an absent
    // key leaves the flag false.
    if (json.contains(u"commerce"_s)) {
        meta.commerce = CommerceMeta::fromJSON(json.value(u"commerce"_s));
        meta.commerceMalformed = !meta.commerce.has_value();
    }

    meta.revenueSource = stringOf(json.value(u"revenue_source"_s));

    // The flag matters here because absence is read as consent later: without the key the sales
    // may still be authoritative, but with null or text in it they may not.
    if (json.contains(u"revenue_authoritative"_s)) {
        meta.revenueAuthoritative = flagOf(json.value(u"revenue_authoritative"_s));
        meta.revenueAuthoritativeMalformed = !meta.revenueAuthoritative.has_value();
    }

    // The top-level Boolean wins, and the nested margin.is_default is read only when that one is
    // absent or not a Boolean. Unlike the flags above, a number such as 1 is not accepted in
    // either place.
    if (const QJsonValue defaultMargin = json.value(u"default_margin"_s); defaultMargin.isBool()) {
        meta.defaultMargin = defaultMargin.toBool();
    } else if (const QJsonValue isDefault = json.value(u"margin"_s).toObject().value(u"is_default"_s);
               isDefault.isBool()) {
        meta.defaultMargin = isDefault.toBool();
    }
    return meta;
}

bool MetricsMeta::salesAreAuthoritative() const
{
    // Must come before the final value_or(true), which would otherwise turn an unreadable denial
    // into a yes.
    if (commerceMalformed || revenueAuthoritativeMalformed)
        return false;
    if (!commerce || !commerce->connected)
        return false;
    if (!commerce->source || !revenueSource)
        return false;
    // Both names are trimmed and lower-cased before comparing, so " Shopify" matches "shopify". A
    // connected store is not enough: the revenue has to come from that same store.
    const QString store = commerce->source->trimmed().toLower();
    if (store != revenueSource->trimmed().toLower())
        return false;
    static const QStringList authoritativeSources = {u"shopify"_s, u"brinel"_s, u"stripe"_s, u"aggregate"_s};
    if (!authoritativeSources.contains(store))
        return false;
    // With every other condition met, a backend that says nothing is taken as agreeing; only an
    // explicit false denies.
    return revenueAuthoritative.value_or(true);
}

MetricsEnvelope MetricsEnvelope::decode(const QByteArray &bytes)
{
    const auto document = parseJSON(bytes);
    if (!document || !document->isObject())
        throw DecodingError(DecodingError::Kind::malformed);
    return fromJSON(document->toObject());
}

MetricsEnvelope MetricsEnvelope::fromJSON(const QJsonObject &json)
{
    const QJsonValue data = json.value(u"data"_s);
    // An absent or null "data" is reported as missing, any other non-object, such as an array, as
    // malformed.
    if (!data.isObject())
        throw DecodingError(data.isUndefined() || data.isNull() ? DecodingError::Kind::missing
                                                                : DecodingError::Kind::malformed,
                            u"data"_s);
    // Absent and null both leave the envelope without meta, so callers have to handle none.
    const QJsonValue meta = json.value(u"meta"_s);
    if (!meta.isUndefined() && !meta.isNull() && !meta.isObject())
        throw DecodingError(DecodingError::Kind::malformed, u"meta"_s);

    MetricsEnvelope envelope;
    envelope.data = MetricsData::fromJSON(data.toObject());
    if (meta.isObject())
        envelope.meta = MetricsMeta::fromJSON(meta.toObject());
    return envelope;
}

} // namespace kivo
