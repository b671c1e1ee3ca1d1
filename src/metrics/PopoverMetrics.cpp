/*
 * Reads the figures for one business or for all of them and brings the money into one currency.
 * `fetch` picks the path, and both paths get each business's figures from `single`, which reads
 * the business context first and the metrics second. Conversion happens afterwards on the decoded
 * result, and the exchange rates are asked for only once currencies turn out to differ. A single
 * business falls back to its own currency when no factor exists, while a sum over several fails
 * instead.
 */
#include "metrics/PopoverMetrics.h"

#include "kit/LocalizedText.h"
#include "metrics/AllBrandsMetricsAggregator.h"
#include "metrics/DisplayCurrency.h"
#include "metrics/Money.h"
#include "metrics/PeriodQuery.h"
#include "metrics/ReportWindow.h"
#include "session/JSONBody.h"

#include <QSet>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString MixedCurrenciesError::description() const
{
    return localizedText(u"These businesses report in different currencies that could not be converted."_s);
}

namespace PopoverMetrics {

namespace {

// Marks a business whose currency is not known; never a currency code itself.
const QString unknownCurrency = u"unknown"_s;

QCoro::Task<Result> one(APIReading &api, QString brandID, MetricPeriod period, BusinessContexts &contexts,
                        std::optional<Conversion> conversion, const Clock &clock)
{
    auto reading = single(api, brandID, period, contexts, clock);
    Result result = co_await std::move(reading);
    if (!conversion)
        co_return result;
    const auto own = Money::normalizedCode(result.currency);
    auto target = Money::normalizedCode(conversion->preferred);
    // Without a preferred currency the target is the business's own, so the next test returns the
    // figures as read and no rates are fetched.
    if (!target)
        target = own;
    if (!target || !own || *own == *target)
        co_return result;

    auto rates = conversion->rates->table(api);
    const auto table = co_await std::move(rates);
    const auto factor = table ? table->factor(own, target) : std::nullopt;
    if (!factor)
        co_return result;
    co_return Result{result.data.converted(*factor), result.meta, target, true};
}

QCoro::Task<Result> allBrands(APIReading &api, QList<Brand> brands, MetricPeriod period, BusinessContexts &contexts,
                              std::optional<Conversion> conversion, const Clock &clock)
{
    QList<Result> results;
    std::exception_ptr firstError;
    for (const Brand &brand : brands) {
        try {
            auto reading = single(api, brand.brandID, period, contexts, clock);
            Result result = co_await std::move(reading);
            results.append(std::move(result));
        } catch (const Error &error) {
            // Cancellation must leave the loop here; counted as a failed business, it would let
            // the remaining reads go on.
            if (error.isCancellation())
                throw;
            // Only the first failure is kept, and it surfaces only if no business answers. An
            // empty `brands` leaves no failure to rethrow, hence the error of its own below.
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (results.isEmpty()) {
        if (firstError)
            std::rethrow_exception(firstError);
        throw URLError(URLError::Code::badServerResponse);
    }

    QSet<QString> codes;
    // An unknown currency takes a place in the set, so USD beside unknown counts as two codes and
    // is not summed as if both were USD.
    for (const Result &result : results)
        codes.insert(Money::normalizedCode(result.currency).value_or(unknownCurrency));
    const auto shared = codes.size() == 1 ? std::optional<QString>(*codes.cbegin()) : std::nullopt;
    const auto preferred = conversion ? Money::normalizedCode(conversion->preferred) : std::nullopt;
    // Counts the businesses asked for, not those that answered: with three asked and one failed,
    // the aggregator gets two snapshots and a total of 3.
    const int totalBrandCount = int(brands.size());

    if (shared && (!preferred || *preferred == *shared)) {
        QList<BrandMetricsSnapshot> snapshots;
        for (const Result &result : results)
            snapshots.append({result.data, result.meta});
        const auto sum = AllBrandsMetricsAggregator::aggregate(snapshots, totalBrandCount);
        // The marker is turned back into no currency here, so it does not reach the caller as a
        // code.
        co_return Result{sum.data, sum.meta, *shared == unknownCurrency ? std::nullopt : shared, false};
    }

    const QString target =
        DisplayCurrency::allBrandsTarget(codes, preferred, conversion ? conversion->viewer : std::nullopt);
    // Reached without a conversion only when the codes differ, since a shared code with no
    // preference has returned above.
    if (!conversion)
        throw MixedCurrenciesError();
    auto rates = conversion->rates->table(api);
    const auto table = co_await std::move(rates);
    if (!table)
        throw MixedCurrenciesError();

    QList<BrandMetricsSnapshot> snapshots;
    bool converted = false;
    // Each business is converted before the sum, as one factor cannot fit amounts in different
    // currencies. A single missing factor ends the whole fetch, because leaving that business out
    // would understate the total. One factor other than 1 is enough to mark the sum as converted.
    for (const Result &result : results) {
        const auto factor = table->factor(result.currency, target);
        if (!factor)
            throw MixedCurrenciesError();
        converted = converted || *factor != 1;
        snapshots.append({result.data.converted(*factor), result.meta});
    }
    const auto sum = AllBrandsMetricsAggregator::aggregate(snapshots, totalBrandCount);
    co_return Result{sum.data, sum.meta, target, converted};
}

} // namespace

QCoro::Task<Result> single(APIReading &api, QString brandID, MetricPeriod period, BusinessContexts &contexts,
                           const Clock &clock)
{
    auto contextRead = contexts.context(api, brandID);
    const auto context = co_await std::move(contextRead);
    // The zone must be known before the query is built, because yesterday's date depends on it: at
    // 20:00 UTC on the 5th it is already the 6th in a zone at +05:30, so yesterday is the 5th
    // there and the 4th in UTC.
    std::optional<QTimeZone> zone = context ? ReportWindow::timeZone(context->timezone) : std::nullopt;
    const QueryItems query = metricsQuery(period, brandID, zone.value_or(QTimeZone::systemTimeZone()), clock.now());

    auto metricsRead = api.response(u"/overview/metrics"_s, query);
    const APIResponse answer = co_await std::move(metricsRead);
    if (APIEnvelope::metaBrandID(answer.data) != brandID)
        throw URLError(URLError::Code::badServerResponse);
    const MetricsEnvelope envelope = MetricsEnvelope::decode(answer.data);
    co_return Result{envelope.data, envelope.meta, context ? context->currency : std::nullopt, false};
}

// Not a coroutine itself: it hands the values over to the chosen one and returns that task.
// `brands` plays no part when one business is selected.
QCoro::Task<Result> fetch(APIReading &api, QString selection, QList<Brand> brands, MetricPeriod period,
                          BusinessContexts &contexts, std::optional<Conversion> conversion, const Clock &clock)
{
    if (selection == allBrandsSelection)
        return allBrands(api, std::move(brands), period, contexts, std::move(conversion), clock);
    return one(api, std::move(selection), period, contexts, std::move(conversion), clock);
}

} // namespace PopoverMetrics
} // namespace kivo
