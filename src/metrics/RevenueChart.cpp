/*
 * Decodes the daily sales and spend answer strictly: the business is checked first, then each day
 * in the order sent, and one bad day rejects the whole chart. An empty list of days is valid and
 * gives a chart without points.
 */
#include "metrics/RevenueChart.h"

#include "kit/DecodingError.h"
#include "kit/Error.h"
#include "kit/ViewJSON.h"
#include "metrics/MetricsEnvelope.h"
#include "session/JSONBody.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

RevenueChart RevenueChart::decode(const QByteArray &bytes, const QString &expectedBrandID)
{
    if (APIEnvelope::metaBrandID(bytes) != expectedBrandID)
        throw URLError(URLError::Code::badServerResponse);

    // Naming the business means the answer is an object with a "meta" object.
    const QJsonObject answer = parseJSON(bytes).value_or(QJsonValue()).toObject();
    const QJsonValue days = answer.value(u"data"_s);
    // An absent "data" is reported as missing, while null or another type counts as malformed.
    if (!days.isArray())
        throw DecodingError(days.isUndefined() ? DecodingError::Kind::missing : DecodingError::Kind::malformed,
                            u"data"_s);

    RevenueChart chart;
    for (const QJsonValue day : days.toArray()) {
        const QJsonObject object = day.toObject();
        const QJsonValue date = object.value(u"date"_s);
        const QJsonValue revenue = object.value(u"revenue"_s);
        const QJsonValue spend = object.value(u"spend"_s);
        // The reads above are harmless on a day that is no object, since Qt then gives an empty
        // object and undefined values; this test rejects them before use.
        if (!day.isObject() || !date.isString() || !revenue.isDouble() || !spend.isDouble())
            throw DecodingError(DecodingError::Kind::malformed, u"data[]"_s);
        chart.points.append({date.toString(), revenue.toDouble(), spend.toDouble()});
    }
    chart.salesAreAuthoritative = MetricsMeta::fromJSON(answer.value(u"meta"_s).toObject()).salesAreAuthoritative();
    return chart;
}

} // namespace kivo
