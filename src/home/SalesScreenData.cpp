/*
 * Loads the Sales screen in one coroutine. The business period comes first, since its dates shape
 * the later queries, and the metrics come next, since they decide whether more is read. The
 * optional reads then run one after another, each filling its part or marking it failed. The view
 * is worded last, from everything gathered.
 */
#include "home/SalesScreenData.h"

#include "kit/Error.h"
#include "metrics/BusinessContext.h"
#include "session/BrandQuery.h"
#include "session/JSONBody.h"
#include "session/OptionalRead.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Queries are built apart from the reads: GCC 12 miscompiles braced lists inside co_await.
QueryItems query(const QString &brandID, const QString &key = {}, const QString &value = {}, const QString &key2 = {},
                 const QString &value2 = {})
{
    QueryItems items = brandQuery(brandID);
    if (!key.isEmpty())
        items.insert(key, value);
    if (!key2.isEmpty())
        items.insert(key2, value2);
    return items;
}

// An answer read but without a usable value counts as no value, not as a failure.
std::optional<QJsonValue> usable(const std::optional<QJsonValue> &answer)
{
    // Called only after the raw answer has been tested for failure, so an undefined value leaves
    // its part empty without putting it in `failed`.
    if (!answer || answer->isUndefined())
        return std::nullopt;
    return answer;
}

} // namespace

QCoro::Task<SalesScreenData> SalesScreenData::fetch(APIReading &api, QString brandID, int days)
{
    auto periodRead = BusinessPeriod::fetch(api, brandID, days);
    const BusinessPeriod period = co_await std::move(periodRead);
    // The label takes the day count from the period's own window, not from the `days` argument.
    const QString periodText = HomeSnapshot::periodLabel(period.window.days);
    const QueryItems byWindow =
        query(brandID, u"start_date"_s, period.window.startDate, u"end_date"_s, period.window.endDate);

    auto metricsRead = api.response(u"/overview/metrics"_s, byWindow);
    const APIResponse metricsAnswer = co_await std::move(metricsRead);
    // Checked before decoding, so figures that name another business, or none, never reach the
    // view.
    if (APIEnvelope::metaBrandID(metricsAnswer.data) != brandID)
        throw URLError(URLError::Code::badServerResponse);
    const MetricsEnvelope metrics = MetricsEnvelope::decode(metricsAnswer.data);

    SalesScreenData data;
    data.sources = period.sources;
    // Metrics without a meta count as not authoritative. The early return keeps the sources
    // already set and leaves the chart absent and `failed` empty.
    if (!metrics.meta || !metrics.meta->salesAreAuthoritative()) {
        data.view = SalesDisplay::make(metrics, days, periodText, period.context.currency, std::nullopt, std::nullopt,
                                       std::nullopt);
        co_return data;
    }

    // The decoder gets the brand as well as the answer, and the lambda holds its own copy of the
    // ID.
    auto chartRead = optionalRead(api, u"/overview/revenue-chart"_s, byWindow, [brandID](const APIResponse &answer) {
        return RevenueChart::decode(answer.data, brandID);
    });
    data.chart = co_await std::move(chartRead);
    if (!data.chart)
        data.failed.insert(Part::chart);

    auto returnsRead = optionalRead(api, u"/analytics/rto"_s, byWindow, brandID);
    const auto returns = co_await std::move(returnsRead);
    if (!returns)
        data.failed.insert(Part::returns);

    // Products and months use their own queries, without the period's dates: up to 50 products a
    // page, and six months whatever period is shown.
    const QueryItems productsQuery = query(brandID, u"per_page"_s, u"50"_s);
    auto productsRead = optionalRead(api, u"/products"_s, productsQuery, brandID);
    const auto products = co_await std::move(productsRead);
    if (!products)
        data.failed.insert(Part::products);

    const QueryItems monthsQuery = query(brandID, u"months"_s, u"6"_s);
    auto monthsRead = optionalRead(api, u"/analytics/rto/pnl"_s, monthsQuery, brandID);
    const auto months = co_await std::move(monthsRead);
    if (!months)
        data.failed.insert(Part::months);

    data.view = SalesDisplay::make(metrics, days, periodText, period.context.currency, usable(returns),
                                   usable(products), usable(months));
    co_return data;
}

} // namespace kivo
