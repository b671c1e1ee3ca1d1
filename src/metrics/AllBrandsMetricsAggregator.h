#pragma once

#include "metrics/MetricsEnvelope.h"

#include <QList>

#include <optional>

namespace kivo {

// One business's answer as the all-businesses total takes it.
struct BrandMetricsSnapshot
{
    MetricsData data;
    std::optional<MetricsMeta> meta;

    bool operator==(const BrandMetricsSnapshot &) const = default;
};

// Adds up the metrics of several businesses already in one currency. Sales-side
// figures (revenue, orders, profit, returns) come only from businesses whose store
// sales are authoritative; spend comes from every business that answered.
namespace AllBrandsMetricsAggregator {

struct Result
{
    MetricsData data;
    MetricsMeta meta;

    bool operator==(const Result &) const = default;
};

// `snapshots` are the businesses that answered, in the account's order;
// `totalBrandCount` is how many were to be read, failed ones included.
Result aggregate(const QList<BrandMetricsSnapshot> &snapshots, int totalBrandCount);

// The sum of the present values, with a change derived from each one's previous value
// and a position-wise sparkline when every series has the same length.
std::optional<MetricValue> summedMetric(const QList<std::optional<MetricValue>> &values);

// numerator ÷ denominator, with the change of the ratio against the previous period.
std::optional<MetricValue> ratioMetric(const std::optional<MetricValue> &numerator,
                                       const std::optional<MetricValue> &denominator);

} // namespace AllBrandsMetricsAggregator
} // namespace kivo
