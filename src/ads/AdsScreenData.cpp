/*
 * Gathers everything the Ads section shows by awaiting one read after another. The period comes
 * first because its window goes into the query of both campaign reads, then Meta, Google, the
 * statuses and the side panels. A failed Meta read is held until the outcome of the Google read is
 * known, and then either thrown or turned into a flag. The answers meet in AdsDisplay::make, with
 * undefined JSON standing for a platform or status that could not be read.
 */
#include "ads/AdsScreenData.h"

#include "home/HomeSnapshot.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "metrics/BusinessContext.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QueryItems windowQuery(const QString &brandID, const ReportWindow &window)
{
    QueryItems query = brandQuery(brandID);
    query.insert(u"from_date"_s, window.startDate);
    query.insert(u"to_date"_s, window.endDate);
    return query;
}

// A campaign answer that is not JSON or names another business reads as no campaigns.
QJsonValue campaignsOf(const QByteArray &body, const QString &brandID)
{
    return ViewJSON::forBrand(parseJSON(body, true).value_or(QJsonValue(QJsonValue::Undefined)), brandID);
}

} // namespace

QString AdsScreenData::leadLabel() const
{
    return localizedText(u"Campaigns · %@"_s, {periodText});
}

QCoro::Task<AdsScreenData> AdsScreenData::fetch(APIReading &api, QString brandID, int days, StateLog &states,
                                                std::optional<ExchangeTable> rates)
{
    auto periodRead = BusinessPeriod::fetch(api, brandID, days);
    const BusinessPeriod period = co_await std::move(periodRead);
    const QueryItems query = windowQuery(brandID, period.window);

    QJsonValue meta(QJsonValue::Undefined);
    std::exception_ptr metaError;
    try {
        auto metaRead = api.response(metaPath, query);
        const APIResponse answer = co_await std::move(metaRead);
        meta = campaignsOf(answer.data, brandID);
    } catch (const Error &) {
        // Held rather than rethrown, because Google may still give the screen something to show.
        // The next co_await also has to sit outside the handler, as C++ allows none inside a
        // catch.
        metaError = std::current_exception();
    }

    auto googleRead = optionalRead(api, googlePath, query, brandID);
    const std::optional<QJsonValue> google = co_await std::move(googleRead);
    if (metaError && !google)
        std::rethrow_exception(metaError);

    // The statuses are asked for without the dates. If this read gives nothing, no flag is set and
    // the view is made with undefined statuses.
    auto statusRead = optionalRead(api, statusPath, brandQuery(brandID), brandID);
    const std::optional<QJsonValue> status = co_await std::move(statusRead);

    auto extrasRead = AdsExtras::fetch(api, brandID, states);
    AdsExtras extras = co_await std::move(extrasRead);

    AdsScreenData data;
    data.currency = period.context.currency;
    data.view = AdsDisplay::make(meta, google.value_or(QJsonValue(QJsonValue::Undefined)),
                                 status.value_or(QJsonValue(QJsonValue::Undefined)), data.currency, rates);
    data.periodText = HomeSnapshot::periodLabel(period.window.days);
    data.metaFailed = metaError != nullptr;
    data.googleFailed = !google.has_value();
    data.sources = period.sources;
    data.extras = std::move(extras);
    co_return data;
}

} // namespace kivo
