/*
 * Collects the server answers behind one Home load as a single coroutine. The readiness answer
 * comes first because its server time and the business's timezone fix the dates that later queries
 * carry. Required steps let their errors escape, while the optional ones go through optionalRead
 * and leave an empty field behind.
 */
#include "home/HomeInputs.h"

#include "kit/Error.h"
#include "kit/ViewJSON.h"
#include "session/BrandQuery.h"
#include "session/JSONBody.h"
#include "session/OptionalRead.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Queries are built apart from the reads: GCC 12 miscompiles braced lists inside co_await.
QueryItems windowQuery(const QString &brandID, const QString &startKey, const QString &start, const QString &endKey,
                       const QString &end)
{
    QueryItems query = brandQuery(brandID);
    query.insert(startKey, start);
    query.insert(endKey, end);
    return query;
}

} // namespace

QCoro::Task<HomeInputs> HomeInputs::fetch(APIReading &api, QString brandID, int days, SharedGoals *goals)
{
    // Taken before the first suspension and handed to the shared goals much later, so it marks the
    // start of this load and not the moment the goals are read.
    const SharedGoals::Mark begun = goals ? goals->mark() : 0;
    const QueryItems byBrand = brandQuery(brandID);
    auto readinessRead = api.response(u"/brain/recovery/readiness"_s, byBrand);
    const APIResponse readiness = co_await std::move(readinessRead);
    BusinessReportContext context = BusinessReportContext::decode(readiness.data, brandID);
    ReportWindow window = ReportWindow::make(days, readiness.serverTime, context.timezone);

    const QueryItems byDates = windowQuery(brandID, u"start_date"_s, window.startDate, u"end_date"_s, window.endDate);
    auto metricsRead = api.response(u"/overview/metrics"_s, byDates);
    const APIResponse metricsAnswer = co_await std::move(metricsRead);
    // An answer that does not name this business is refused, not trusted.
    if (APIEnvelope::metaBrandID(metricsAnswer.data) != brandID)
        throw URLError(URLError::Code::badServerResponse);
    MetricsEnvelope metrics = MetricsEnvelope::decode(metricsAnswer.data);

    // Context and window are moved from here, so later steps must read inputs.window. The
    // readiness answer stays alive because the sources are decoded from it at the end.
    HomeInputs inputs{std::move(context), std::move(window), std::move(metrics), {}, {}, {}, {}, {}, {}};

    auto chartRead = optionalRead(api, u"/overview/revenue-chart"_s, byDates, [brandID](const APIResponse &answer) {
        return RevenueChart::decode(answer.data, brandID);
    });
    inputs.chart = co_await std::move(chartRead);

    // The Google endpoint names its dates from_date and to_date, so byDates cannot be reused
    // although the days are the same.
    const QueryItems googleQuery =
        windowQuery(brandID, u"from_date"_s, inputs.window.startDate, u"to_date"_s, inputs.window.endDate);
    auto googleRead = optionalRead(api, u"/google/overview"_s, googleQuery,
                                   [](const APIResponse &answer) { return GoogleSummary::decode(answer.data); });
    inputs.google = co_await std::move(googleRead);

    auto campaignsRead = optionalRead(api, u"/campaigns"_s, byBrand, [](const APIResponse &answer) {
        return CampaignRecord::decodeList(answer.data);
    });
    inputs.campaigns = co_await std::move(campaignsRead);

    auto goalsRead = goals ? goals->fetch(api, brandID, begun) : GoalsPace::fetch(api, brandID);
    inputs.goals = co_await std::move(goalsRead);

    auto storefrontRead = optionalRead(api, u"/storefront"_s, byBrand,
                                       [](const APIResponse &answer) { return parseJSON(answer.data, true); });
    // The result is an optional inside an optional: the outer one is empty when the read failed,
    // the inner one when parsing gave nothing. Both collapse into one empty storefront.
    inputs.storefront = (co_await std::move(storefrontRead)).value_or(std::nullopt);

    inputs.sources = SourceStatus::decodeList(readiness.data);
    co_return inputs;
}

} // namespace kivo
