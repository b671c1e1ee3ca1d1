/*
 * Checks how the snapshots of several businesses become one All Brands snapshot. The aggregate
 * function takes the snapshots and the number of businesses expected; summedMetric and
 * ratioMetric, which handle single figures, are also tested alone. Ratios and changes are worked
 * out from totals, not averaged, and a figure is left absent when its inputs cannot support it.
 * The coverage triple holds the expected count, the snapshots given and the authoritative ones
 * among them.
 */
#include "metrics/AllBrandsMetricsAggregator.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
namespace Aggregator = kivo::AllBrandsMetricsAggregator;

namespace {

// The change is a percentage, so metric(110, 10) stands for a value that was 100 before. A change
// left out means unknown, which is not the same as 0.
MetricValue metric(double value, std::optional<double> change = std::nullopt,
                   std::optional<QList<double>> sparkline = std::nullopt)
{
    return MetricValue{value, change, sparkline, u"backend"_s};
}

// Only the flag varies between businesses, so a difference in authority can come from nothing
// else.
MetricsMeta storeMeta(bool authoritative)
{
    MetricsMeta meta;
    meta.commerce = CommerceMeta{u"shopify"_s, u"Shopify"_s, authoritative};
    meta.revenueSource = u"shopify"_s;
    return meta;
}

// Leaves roas, aov, profit and rto unset, so a ratio in a result must have been computed from the
// sums. Tests that need profit or rto add it themselves.
BrandMetricsSnapshot brand(double revenue, double spend, double purchases, bool authoritative = true)
{
    BrandMetricsSnapshot snapshot;
    snapshot.data.revenue = metric(revenue);
    snapshot.data.spend = metric(spend);
    snapshot.data.purchases = metric(purchases);
    snapshot.meta = storeMeta(authoritative);
    return snapshot;
}

} // namespace

TEST(AllBrandsMetricsAggregatorTest, SumsAndRecomputesRatios)
{
    // Roas is 150 / 50 = 3, while averaging the two businesses' own ratios, 5 and 1.67, would give
    // 3.33. Aov is 150 / 6 = 25.
    const auto result = Aggregator::aggregate({brand(100, 20, 4), brand(50, 30, 2)}, 2);
    EXPECT_EQ(result.data.revenue->value, 150);
    EXPECT_EQ(result.data.spend->value, 50);
    EXPECT_EQ(result.data.roas->value, 3);
    EXPECT_EQ(result.data.purchases->value, 6);
    EXPECT_EQ(result.data.aov->value, 25);
    // No business supplied these two, so they stay absent instead of becoming 0.
    EXPECT_FALSE(result.data.profit);
    EXPECT_FALSE(result.data.rto);
    for (const auto &m : {result.data.revenue, result.data.spend, result.data.roas, result.data.aov})
        EXPECT_EQ(m->coverage, u"All Brands"_s);
    EXPECT_TRUE(result.meta.salesAreAuthoritative());
    EXPECT_EQ(result.meta.allBrandsCoverage, (AllBrandsCoverage{2, 2, 2}));
}

TEST(AllBrandsMetricsAggregatorTest, TakesSalesOnlyFromAuthoritativeBusinesses)
{
    BrandMetricsSnapshot a = brand(100, 20, 4);
    a.data.profit = metric(30);
    BrandMetricsSnapshot b = brand(50, 10, 2, false);
    b.data.profit = metric(99);
    const auto result = Aggregator::aggregate({a, b}, 2);
    // The sales and profit of b are left out, but its spend still counts: 20 + 10 = 30. Roas
    // therefore divides 100 by 30, not by 20.
    EXPECT_EQ(result.data.revenue->value, 100);
    EXPECT_EQ(result.data.spend->value, 30);
    EXPECT_DOUBLE_EQ(result.data.roas->value, 100.0 / 30);
    EXPECT_EQ(result.data.purchases->value, 4);
    EXPECT_EQ(result.data.aov->value, 25);
    EXPECT_EQ(result.data.profit->value, 30);

    const MetricsMeta &meta = result.meta;
    EXPECT_EQ(meta.source, u"live"_s);
    EXPECT_EQ(meta.commerce, (CommerceMeta{u"aggregate"_s, u"All Brands"_s, true}));
    EXPECT_EQ(meta.revenueSource, u"aggregate"_s);
    // One business without authority is enough to take it from the total, even though the revenue
    // above holds authoritative amounts only.
    EXPECT_EQ(meta.revenueAuthoritative, false);
    EXPECT_FALSE(meta.salesAreAuthoritative());
    EXPECT_EQ(meta.allBrandsCoverage, (AllBrandsCoverage{2, 2, 1}));
    EXPECT_FALSE(meta.dataHealth);
    EXPECT_FALSE(meta.defaultMargin);
}

TEST(AllBrandsMetricsAggregatorTest, MissingBusinessesKeepSalesButNotAuthority)
{
    // Three businesses are expected and two are given. The sum still covers those two, but the gap
    // alone removes the authority.
    const auto result = Aggregator::aggregate({brand(100, 20, 4), brand(50, 30, 2)}, 3);
    EXPECT_EQ(result.data.revenue->value, 150);
    EXPECT_EQ(result.meta.revenueAuthoritative, false);
    EXPECT_EQ(result.meta.allBrandsCoverage, (AllBrandsCoverage{3, 2, 2}));

    const auto empty = Aggregator::aggregate({}, 2);
    EXPECT_EQ(empty.data, MetricsData{});
    EXPECT_FALSE(empty.meta.commerce->connected);
    EXPECT_EQ(empty.meta.revenueAuthoritative, false);
    EXPECT_EQ(empty.meta.allBrandsCoverage, (AllBrandsCoverage{2, 0, 0}));

    // With nothing expected and nothing given the counts agree, yet an empty set still has no
    // authority.
    EXPECT_EQ(Aggregator::aggregate({}, 0).meta.revenueAuthoritative, false);
}

TEST(AllBrandsMetricsAggregatorTest, SummedChangeComesFromPreviousValues)
{
    // The previous values are 110 / 1.1 = 100 and 50 / 0.5 = 100. The sum went from 200 to 160,
    // which is -20 percent.
    EXPECT_DOUBLE_EQ(*Aggregator::summedMetric({metric(110, 10), metric(50, -50)})->change, -20);
    // A change of -100 cannot be undone, because the divisor 1 + change / 100 is 0. One value
    // whose past is unknown leaves the whole change absent.
    EXPECT_FALSE(Aggregator::summedMetric({metric(110, 10), metric(50, -100)})->change);
    EXPECT_FALSE(Aggregator::summedMetric({metric(110, 10), metric(50)})->change);
    EXPECT_FALSE(Aggregator::summedMetric({metric(0, 10), metric(0, 5)})->change); // previous sum 0
    // Absent values are skipped, not counted as a missing change.
    const auto one = Aggregator::summedMetric({std::nullopt, metric(110, 10)});
    EXPECT_EQ(one->value, 110);
    // Working back through 110 / 1.1 can round, hence the tolerance.
    EXPECT_NEAR(*one->change, 10, 1e-9);
    EXPECT_FALSE(Aggregator::summedMetric({std::nullopt, std::nullopt}));
    EXPECT_FALSE(Aggregator::summedMetric({}));
}

TEST(AllBrandsMetricsAggregatorTest, SparklinesAddPositionByPosition)
{
    using Points = QList<double>;
    // Series are added only when every value has one and all have the same length; otherwise the
    // positions would not line up and the whole series is dropped.
    EXPECT_EQ(Aggregator::summedMetric({metric(1, {}, Points{1, 2, 3}), metric(1, {}, Points{4, 5, 6})})->sparkline,
              (Points{5, 7, 9}));
    EXPECT_FALSE(Aggregator::summedMetric({metric(1, {}, Points{1, 2}), metric(1, {}, Points{1, 2, 3})})->sparkline);
    EXPECT_FALSE(Aggregator::summedMetric({metric(1, {}, Points{1, 2}), metric(1)})->sparkline);
    // Two empty series have equal lengths, so the result is an empty series and not an absent one.
    EXPECT_EQ(Aggregator::summedMetric({metric(1, {}, Points{}), metric(1, {}, Points{})})->sparkline, Points{});
}

TEST(AllBrandsMetricsAggregatorTest, RatioChangeComesFromPreviousRatio)
{
    // The previous ratio is (120 / 1.2) / (40 / 0.8) = 100 / 50 = 2. It is now 3, a rise of 50
    // percent.
    const auto roas = Aggregator::ratioMetric(metric(120, 20), metric(40, -20));
    EXPECT_EQ(roas->value, 3);
    EXPECT_DOUBLE_EQ(*roas->change, 50);
    EXPECT_FALSE(roas->sparkline);
    EXPECT_FALSE(Aggregator::ratioMetric(metric(120, 20), metric(40))->change);
    EXPECT_FALSE(Aggregator::ratioMetric(metric(120, -100), metric(40, 5))->change);
    EXPECT_FALSE(Aggregator::ratioMetric(metric(0, 0), metric(40, 5))->change); // previous ratio 0
    // A zero divisor or a missing side leaves no ratio at all, whereas the cases above lose only
    // the change.
    EXPECT_FALSE(Aggregator::ratioMetric(metric(120), metric(0)));
    EXPECT_FALSE(Aggregator::ratioMetric(std::nullopt, metric(1)));
    EXPECT_FALSE(Aggregator::ratioMetric(metric(1), std::nullopt));
}

TEST(AllBrandsMetricsAggregatorTest, WeightsReturnRateByOrders)
{
    BrandMetricsSnapshot a = brand(1, 1, 100);
    a.data.rto = metric(10);
    BrandMetricsSnapshot b = brand(1, 1, 300);
    b.data.rto = metric(20);
    BrandMetricsSnapshot noOrders = brand(1, 1, 0);
    noOrders.data.rto = metric(90);
    BrandMetricsSnapshot noRate = brand(1, 1, 500);
    BrandMetricsSnapshot notAuthoritative = brand(1, 1, 100, false);
    notAuthoritative.data.rto = metric(90);

    // Only a and b count: (10 * 100 + 20 * 300) / 400 = 17.5. The 500 orders of noRate must stay
    // out of the divisor too, or the rate would fall to about 7.8.
    const auto rto = Aggregator::aggregate({a, b, noOrders, noRate, notAuthoritative}, 5).data.rto;
    EXPECT_EQ(rto, (MetricValue{17.5, std::nullopt, std::nullopt, u"All Brands"_s}));
    // No business here has both a rate and orders, so the total weight is 0 and there is nothing
    // to divide by.
    EXPECT_FALSE(Aggregator::aggregate({noOrders, noRate}, 2).data.rto);
}

TEST(AllBrandsMetricsAggregatorTest, ZeroSpendGivesNoRoas)
{
    const auto result = Aggregator::aggregate({brand(100, 0, 4)}, 1);
    // A spend of 0 is a real figure and is kept; only the ratio that would divide by it is absent.
    EXPECT_EQ(result.data.spend->value, 0);
    EXPECT_FALSE(result.data.roas);
}
