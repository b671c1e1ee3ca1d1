/*
 * Combines per-business metrics into one set of totals, with changes against the previous period
 * rebuilt from the parts. aggregate first picks out the snapshots with authoritative sales, pulls
 * single metrics from the lists with metricOf, and sums them with summedMetric. The ratios are
 * then taken from those totals, so the sums have to come first. A figure that can't be worked out
 * stays empty and isn't reported as zero.
 */
#include "metrics/AllBrandsMetricsAggregator.h"

#include "kit/LocalizedText.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo::AllBrandsMetricsAggregator {

namespace {

const QString allBrands = u"All Brands"_s;

// The value of the previous period, when the change says it.
std::optional<double> previousValue(const MetricValue &metric)
{
    // A change of -100 would make the divisor below zero-valued, and the negated comparison also
    // turns away NaN. Otherwise 75 after a change of -25 gives 75 / 0.75 = 100.
    if (!metric.change || !(*metric.change > -100))
        return std::nullopt;
    return metric.value / (1 + *metric.change / 100);
}

// The member pointer picks the metric to read. Absent values stay in the list as empty entries,
// which summedMetric skips.
QList<std::optional<MetricValue>> metricOf(const QList<BrandMetricsSnapshot> &snapshots,
                                           std::optional<MetricValue> MetricsData::*metric)
{
    QList<std::optional<MetricValue>> values;
    values.reserve(snapshots.size());
    for (const BrandMetricsSnapshot &snapshot : snapshots)
        values.append(snapshot.data.*metric);
    return values;
}

// Return rates weighted by the orders they were measured over.
std::optional<MetricValue> weightedReturnRate(const QList<BrandMetricsSnapshot> &snapshots)
{
    double weighted = 0;
    double orders = 0;
    bool any = false;
    for (const BrandMetricsSnapshot &snapshot : snapshots) {
        if (!snapshot.data.rto || !snapshot.data.purchases || !(snapshot.data.purchases->value > 0))
            continue;
        // A rate of 10 over 100 orders and one of 30 over 300 give 10000 / 400 = 25, where a plain
        // average would give 20. Businesses without a rate or without orders are left out of both
        // sums.
        weighted += snapshot.data.rto->value * snapshot.data.purchases->value;
        orders += snapshot.data.purchases->value;
        any = true;
    }
    if (!any || !(orders > 0))
        return std::nullopt;
    return MetricValue{weighted / orders, std::nullopt, std::nullopt, allBrands};
}

} // namespace

std::optional<MetricValue> summedMetric(const QList<std::optional<MetricValue>> &values)
{
    QList<MetricValue> present;
    for (const auto &value : values) {
        if (value)
            present.append(*value);
    }
    if (present.isEmpty())
        return std::nullopt;

    MetricValue sum{0, std::nullopt, std::nullopt, allBrands};
    for (const MetricValue &metric : present)
        sum.value += metric.value;

    double previousSum = 0;
    bool everyChangeKnown = true;
    for (const MetricValue &metric : present) {
        const auto previous = previousValue(metric);
        if (!previous) {
            // One unknown change drops the total's change, since the full sum would otherwise be
            // compared with a partial previous sum.
            everyChangeKnown = false;
            break;
        }
        previousSum += *previous;
    }
    // Values of 120 at +20 and 90 at -10 were both 100 before, so 210 against 200 is +5. The
    // absolute value keeps the sign right when the previous sum is negative: -40 rising to 30
    // gives +175, not -175.
    if (everyChangeKnown && previousSum != 0)
        sum.change = (sum.value - previousSum) / std::fabs(previousSum) * 100;

    const auto &first = present.first().sparkline;
    // Starting from false when the first series is missing stops the loop's condition before it
    // reads first->size().
    bool aligned = first.has_value();
    for (const MetricValue &metric : present)
        aligned = aligned && metric.sparkline && metric.sparkline->size() == first->size();
    if (aligned) {
        QList<double> points(first->size(), 0.0);
        for (const MetricValue &metric : present) {
            // Points are added by position, so [1, 2] and [4, 5] become [5, 7]. This takes equal
            // positions to mean the same moment in each series.
            for (qsizetype i = 0; i < points.size(); ++i)
                points[i] += metric.sparkline->at(i);
        }
        sum.sparkline = points;
    }
    return sum;
}

std::optional<MetricValue> ratioMetric(const std::optional<MetricValue> &numerator,
                                       const std::optional<MetricValue> &denominator)
{
    if (!numerator || !denominator || denominator->value == 0)
        return std::nullopt;
    MetricValue ratio{numerator->value / denominator->value, std::nullopt, std::nullopt, allBrands};

    // The previous ratio is rebuilt from both previous values. For 1200 at +20 over 30 at +50,
    // that is 1000 / 20 = 50, and the present 40 is a change of -20.
    const auto previousNumerator = previousValue(*numerator);
    const auto previousDenominator = previousValue(*denominator);
    if (previousNumerator && previousDenominator && *previousDenominator != 0) {
        const double previousRatio = *previousNumerator / *previousDenominator;
        if (previousRatio != 0)
            ratio.change = (ratio.value - previousRatio) / std::fabs(previousRatio) * 100;
    }
    return ratio;
}

Result aggregate(const QList<BrandMetricsSnapshot> &snapshots, int totalBrandCount)
{
    QList<BrandMetricsSnapshot> authoritative;
    for (const BrandMetricsSnapshot &snapshot : snapshots) {
        // A snapshot without meta counts towards spend but not towards the sales figures.
        if (snapshot.meta && snapshot.meta->salesAreAuthoritative())
            authoritative.append(snapshot);
    }

    Result result;
    MetricsData &data = result.data;
    data.spend = summedMetric(metricOf(snapshots, &MetricsData::spend));
    data.revenue = summedMetric(metricOf(authoritative, &MetricsData::revenue));
    data.purchases = summedMetric(metricOf(authoritative, &MetricsData::purchases));
    data.profit = summedMetric(metricOf(authoritative, &MetricsData::profit));
    data.roas = ratioMetric(data.revenue, data.spend);
    data.aov = ratioMetric(data.revenue, data.purchases);
    data.rto = weightedReturnRate(authoritative);

    const int fetched = int(snapshots.size());
    const int authoritativeCount = int(authoritative.size());
    MetricsMeta &meta = result.meta;
    meta.source = u"live"_s;
    meta.commerce = CommerceMeta{u"aggregate"_s, localizedText(u"All Brands"_s), authoritativeCount > 0};
    meta.revenueSource = u"aggregate"_s;
    // Needs full coverage: with 5 businesses, 5 fetched and 4 authoritative, this is false, while
    // the commerce flag above needs just one. The check for a positive total keeps 0 of 0 from
    // passing as complete.
    meta.revenueAuthoritative =
        totalBrandCount > 0 && fetched == totalBrandCount && authoritativeCount == totalBrandCount;
    meta.allBrandsCoverage = AllBrandsCoverage{totalBrandCount, fetched, authoritativeCount};
    return result;
}

} // namespace kivo::AllBrandsMetricsAggregator
