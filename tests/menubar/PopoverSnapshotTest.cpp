/*
 * Pins the texts, tones, charts and health grade that PopoverSnapshot derives from raw metrics and
 * their metadata. The metadata decides first whether the sales belong to the connected store. If
 * they do, the hero and all six tiles are filled; if not, only ad spend keeps its figure. Further
 * tests take the helpers one by one: profit change, return on ads, coverage of all brands, health,
 * tone and the short menu bar text. Most are tables of cases, and the tiles are reached by index,
 * so their order is part of what is checked.
 */
#include "menubar/PopoverSnapshot.h"

#include "home/SalesDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using Tile = PopoverSnapshot::Tile;
using Health = PopoverSnapshot::Health;
const QString usd = u"USD"_s;
// Stands in for a figure that is absent or can't be attributed to the store.
const QString dash = u"\u2014"_s;

// The change is a percentage for most metrics, but percentage points for the returns share.
// Leaving it or the series out means unknown, which is not the same as zero.
MetricValue metric(double value, std::optional<double> change = std::nullopt,
                   std::optional<QList<double>> sparkline = std::nullopt)
{
    return MetricValue{value, change, sparkline, std::nullopt};
}

// Sales count as the store's own here because the store is connected and the revenue source
// matches it. Tests break that trust by changing one field of the result. Without a health
// argument dataHealth stays unset, and the grade is then unknown.
MetricsMeta trustedMeta(std::optional<QString> label = std::nullopt, std::optional<QString> health = std::nullopt)
{
    MetricsMeta meta;
    meta.commerce = CommerceMeta{u"shopify"_s, label, true};
    meta.revenueSource = u"shopify"_s;
    if (health)
        meta.dataHealth = DataHealth{{}, {}, {}, health};
    return meta;
}

// Every figure present, with changes and series.
MetricsData fullData()
{
    MetricsData data;
    data.revenue = metric(1234, 12.4, QList<double>{100, 200, 300});
    data.spend = metric(400, 0, QList<double>{50, 100, 100});
    data.profit = metric(1000, 25, QList<double>{1, 2});
    data.purchases = metric(1234, -3, QList<double>{4, 5});
    data.aov = metric(55, 0.4);
    data.rto = metric(4.26, 10, QList<double>{7});
    return data;
}

TEST(PopoverSnapshotTest, TrustedFigures)
{
    // The store label has a leading space and a trailing newline on purpose: the footer must show
    // it trimmed.
    const PopoverSnapshot s = PopoverSnapshot::make(fullData(), trustedMeta(u" Acme Store\n"_s, u"healthy"_s),
                                                    MetricPeriod::today, usd, false);
    EXPECT_EQ(s.hero,
              (PopoverSnapshot::Hero{u"Today's sales"_s, u"$1,234"_s, u"+12% vs previous period"_s, Tone::good}));
    ASSERT_EQ(s.tiles.size(), 6);
    EXPECT_EQ(s.tiles[0], (Tile{u"Est. profit"_s, u"$1,000"_s, u"+25%"_s, Tone::good, {1, 2}}));
    EXPECT_EQ(s.tiles[1], (Tile{u"Ad spend"_s, u"$400"_s, u"0%"_s, Tone::neutral, {50, 100, 100}}));
    EXPECT_EQ(s.tiles[2], (Tile{u"Orders"_s, u"1,234"_s, u"\u22123%"_s, Tone::bad, {4, 5}}));
    // 1234 / 400 now against 1097.9 / 400 before; printf rounds the binary 3.085 down.
    EXPECT_EQ(s.tiles[3].title, u"Return on ads"_s);
    EXPECT_EQ(s.tiles[3].value, u"3.08\u00D7"_s);
    EXPECT_EQ(s.tiles[3].change, u"+12%"_s);
    EXPECT_EQ(s.tiles[3].tone, Tone::good);
    // The chart is revenue over spend, point by point: 100/50, 200/100, 300/100.
    EXPECT_EQ(s.tiles[3].sparkline, (QList<double>{2, 2, 3}));
    // A change that rounds to zero is neutral.
    EXPECT_EQ(s.tiles[4], (Tile{u"Avg. order"_s, u"$55"_s, u"0%"_s, Tone::neutral, {}}));
    // Fewer returns are better, and their change is in points; a one-point series is no chart.
    EXPECT_EQ(s.tiles[5], (Tile{u"Returned (RTO)"_s, u"4.3%"_s, u"+10.0 pts"_s, Tone::bad, {}}));
    EXPECT_EQ(s.footer, u"Acme Store sales \u00B7 Meta + Google spend"_s);
    EXPECT_EQ(s.health, Health::good);
}

// The returns share's change is one figure in percentage points: the tray panel and the
// Sales screen read it alike.
TEST(PopoverSnapshotTest, ReturnsChangeReadsAsPointsAsOnTheSalesScreen)
{
    // Text is rounded to one decimal with ties going upward: 1.25 gives 1.3, while -1.25 gives
    // -1.2. A change of 0.04 rounds to zero, so it reads as no change and is neutral. Fewer
    // returns are good, so the tones run opposite to the sign.
    const struct
    {
        double change;
        QString text;
        Tone tone;
    } cases[] = {
        {1.25, u"+1.3 pts"_s, Tone::bad},
        {-1.25, u"\u22121.2 pts"_s, Tone::good},
        {0.04, u"No change"_s, Tone::neutral},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        MetricsData data;
        data.rto = metric(3, c.change);
        // The same data goes through both displays. Returns sit last in each, at index 5 of the
        // tray's six tiles and index 3 of the four sales tiles.
        const Tile tray = PopoverSnapshot::make(data, trustedMeta(), MetricPeriod::week, usd, false).tiles[5];
        EXPECT_EQ(tray.change, c.text);
        EXPECT_EQ(tray.tone, c.tone);

        MetricsEnvelope envelope;
        envelope.data = data;
        envelope.meta = trustedMeta();
        const auto sales =
            SalesDisplay::make(envelope, 7, u"last 7 days"_s, usd, std::nullopt, std::nullopt, std::nullopt);
        ASSERT_EQ(sales.tiles.size(), 4);
        EXPECT_EQ(sales.tiles[3].detail, c.text);
        EXPECT_EQ(sales.tiles[3].tone, c.tone);
    }
}

// Everything derived from sales goes blank when they can't be trusted, including orders, profit
// and the return on ads. Ad spend doesn't depend on the store and stays.
TEST(PopoverSnapshotTest, UntrustedSalesShowOnlyAdSpend)
{
    MetricsMeta unconfirmed = trustedMeta();
    unconfirmed.revenueAuthoritative = false;
    MetricsMeta disconnected = trustedMeta();
    // Only a store that isn't connected gets the advice to connect it; the two other cases get the
    // general "unavailable" text.
    disconnected.commerce->connected = false;
    struct Case
    {
        const char *name;
        std::optional<MetricsMeta> meta;
        QString footer;
    };
    const Case cases[] = {
        {"no metadata", std::nullopt, u"Store sales unavailable \u00B7 ad spend shown"_s},
        {"store connected, sales not its own", unconfirmed, u"Store sales unavailable \u00B7 ad spend shown"_s},
        {"store not connected", disconnected, u"Connect your store for sales \u00B7 ad spend shown"_s},
    };
    for (const Case &c : cases) {
        // Passing converted as true shows that neither the dash nor the ad spend picks up the
        // approximate mark.
        const PopoverSnapshot s = PopoverSnapshot::make(fullData(), c.meta, MetricPeriod::week, usd, true);
        EXPECT_EQ(s.hero, (PopoverSnapshot::Hero{u"Sales \u00B7 last 7 days"_s, dash, std::nullopt, Tone::neutral}))
            << c.name;
        // The expected tile borrows its title from the actual one, so this compares the value,
        // change, tone and chart but not the title.
        for (int i : {0, 2, 3, 4, 5})
            EXPECT_EQ(s.tiles[i], (Tile{s.tiles[i].title, dash, std::nullopt, Tone::neutral, {}})) << c.name << i;
        EXPECT_EQ(s.tiles[1], (Tile{u"Ad spend"_s, u"$400"_s, u"0%"_s, Tone::neutral, {50, 100, 100}})) << c.name;
        EXPECT_EQ(s.footer, c.footer) << c.name;
        EXPECT_EQ(s.health, Health::caution) << c.name;
    }
}

TEST(PopoverSnapshotTest, ConvertedFiguresMarkOnlyTheHero)
{
    const PopoverSnapshot s = PopoverSnapshot::make(fullData(), trustedMeta(), MetricPeriod::month, usd, true);
    EXPECT_EQ(s.hero.label, u"Sales \u00B7 last 30 days"_s);
    EXPECT_EQ(s.hero.value, u"\u2248$1,234"_s);
    EXPECT_EQ(s.tiles[0].value, u"$1,000"_s);
    EXPECT_EQ(s.footer, u"Store sales \u00B7 Meta + Google spend"_s);
    EXPECT_EQ(s.health, Health::unknown);

    // With trusted metadata but no revenue the hero is a bare dash, even for converted figures.
    MetricsData noRevenue = fullData();
    noRevenue.revenue.reset();
    EXPECT_EQ(PopoverSnapshot::make(noRevenue, trustedMeta(), MetricPeriod::today, usd, true).hero.value, dash);
}

// The previous profit is value / (1 + change / 100), and the money shown is the value minus that.
// For -200 with -50: -200 / 0.5 = -400, so the change is +$200. For 300 with -300: 300 / -2 =
// -150, so it is +$450. A change of exactly -100 makes the divisor zero, and no change is shown.
TEST(PopoverSnapshotTest, ProfitChange)
{
    struct Case
    {
        double profit;
        std::optional<double> change;
        std::optional<QString> text;
        Tone tone;
    };
    // A percentage is used only when both profits are positive. Its sign would mislead across a
    // loss: -50 on -200 means the loss was halved, which is good.
    const Case cases[] = {
        {1000, 25, u"+25%"_s, Tone::good},
        {1000, -20, u"\u221220%"_s, Tone::bad},
        // A loss on either side reads as money.
        {-200, -50, u"+$200"_s, Tone::good},
        {-600, 50, u"\u2212$200"_s, Tone::bad},
        {300, -300, u"+$450"_s, Tone::good},
        {-500, 0, u"$0"_s, Tone::neutral},
        {500, -100, std::nullopt, Tone::neutral},
        {500, std::nullopt, std::nullopt, Tone::neutral},
        // Just short of -100 the previous profit overflows: no change rather than a wrong one.
        {-1e308, -99.9999999999, std::nullopt, Tone::neutral},
    };
    for (const Case &c : cases) {
        MetricsData data;
        data.profit = metric(c.profit, c.change);
        const Tile tile = PopoverSnapshot::make(data, trustedMeta(), MetricPeriod::today, usd, false).tiles[0];
        EXPECT_EQ(tile.change, c.text) << c.profit << " " << c.change.value_or(0);
        EXPECT_EQ(tile.tone, c.tone) << c.profit << " " << c.change.value_or(0);
    }
}

TEST(PopoverSnapshotTest, ReturnOnAds)
{
    // Calls the ratio directly, with trust as a plain flag, so no metadata is needed.
    const auto mer = [](std::optional<MetricValue> revenue, std::optional<MetricValue> spend, bool trusted = true) {
        MetricsData data;
        data.revenue = revenue;
        data.spend = spend;
        return PopoverSnapshot::merMetric(data, trusted);
    };
    // No ratio at all for zero spend, negative revenue, a missing side, untrusted sales, or a
    // quotient too large for a double (1e308 / 1e-308).
    EXPECT_FALSE(mer(metric(100), metric(0)));
    EXPECT_FALSE(mer(metric(-1), metric(10)));
    EXPECT_FALSE(mer(std::nullopt, metric(10)));
    EXPECT_FALSE(mer(metric(100), std::nullopt));
    EXPECT_FALSE(mer(metric(100), metric(10), false));
    EXPECT_FALSE(mer(metric(1e308), metric(1e-308)));

    // Revenue up 25 %, spend flat: the ratio is up 25 %.
    const auto up = mer(metric(1000, 25), metric(400, 0));
    ASSERT_TRUE(up);
    // 1000 / 400 is 2.5. Before, revenue was 1000 / 1.25 = 800 on the same 400 of spend, a ratio
    // of 2, and 2.5 is 25 % above that.
    EXPECT_DOUBLE_EQ(up->value, 2.5);
    ASSERT_TRUE(up->change);
    EXPECT_NEAR(*up->change, 25, 1e-9);
    // A change of -100 or less has no previous period.
    EXPECT_FALSE(mer(metric(1000, -100), metric(400, 0))->change);
    // The change needs both sides: the spend here has none, so the ratio is given without one.
    EXPECT_FALSE(mer(metric(1000, 10), metric(400))->change);

    // Series of different lengths, or a day without spend: no chart, the figure stays.
    const auto uneven = mer(metric(10, 0, QList<double>{1, 2, 3}), metric(5, 0, QList<double>{1, 2}));
    EXPECT_FALSE(uneven->sparkline);
    EXPECT_DOUBLE_EQ(uneven->value, 2);
    // The second day has zero spend, which would divide by zero, so the whole chart is dropped
    // rather than that one point.
    EXPECT_FALSE(mer(metric(10, 0, QList<double>{1, 2}), metric(5, 0, QList<double>{1, 0}))->sparkline);
    EXPECT_EQ(mer(metric(10, 0, QList<double>{1, 6}), metric(5, 0, QList<double>{2, 3}))->sparkline,
              (QList<double>{0.5, 2}));
}

// The footer's "of" number matches the first coverage figure and its count the last. Only full
// coverage grades as good, and zero brands are a caution although the numbers are equal.
TEST(PopoverSnapshotTest, AllBrandsCoverage)
{
    struct Case
    {
        AllBrandsCoverage coverage;
        QString footer;
        Health health;
    };
    const Case cases[] = {
        {{3, 3, 3}, u"All 3 brands \u00B7 store sales"_s, Health::good},
        {{3, 3, 2}, u"Store sales for 2 of 3 brands"_s, Health::caution},
        {{3, 2, 2}, u"Store sales for 2 of 3 brands"_s, Health::caution},
        {{0, 0, 0}, u"Store sales for 0 of 0 brands"_s, Health::caution},
    };
    for (const Case &c : cases) {
        MetricsMeta meta;
        meta.allBrandsCoverage = c.coverage;
        // The summed metadata decides, whatever the store part says.
        EXPECT_EQ(PopoverSnapshot::footerSentence(meta, false), c.footer);
        EXPECT_EQ(PopoverSnapshot::healthGrade(meta, true), c.health);
    }
}

// The status is matched exactly, letter case included: "Healthy" is as unknown as no status.
TEST(PopoverSnapshotTest, HealthFromDataHealth)
{
    const std::pair<std::optional<QString>, Health> cases[] = {
        {u"healthy"_s, Health::good},    {u"partial"_s, Health::caution}, {u"poor"_s, Health::bad},
        {u"Healthy"_s, Health::unknown}, {std::nullopt, Health::unknown},
    };
    for (const auto &[status, expected] : cases)
        EXPECT_EQ(PopoverSnapshot::healthGrade(trustedMeta(std::nullopt, status), true), expected);
}

// The tone follows the rounded percentage, so it never colours a change displayed as 0%. 0.4 is
// neutral while 0.5 already counts, and in the negative direction -0.5 counts too. NaN is neutral
// like a missing change.
TEST(PopoverSnapshotTest, Tone)
{
    using D = PopoverSnapshot::Direction;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::tuple<std::optional<double>, D, Tone> cases[] = {
        {std::nullopt, D::higherIsBetter, Tone::neutral},
        {0.4, D::higherIsBetter, Tone::neutral},
        {-0.4, D::lowerIsBetter, Tone::neutral},
        {0.5, D::higherIsBetter, Tone::good},
        {-0.5, D::higherIsBetter, Tone::bad},
        {3, D::lowerIsBetter, Tone::bad},
        {-3, D::lowerIsBetter, Tone::good},
        {nan, D::higherIsBetter, Tone::neutral},
    };
    // A missing percentage is printed as -999 in a failure message, to tell it from a real zero.
    for (const auto &[percentage, direction, expected] : cases)
        EXPECT_EQ(PopoverSnapshot::tone(percentage, direction), expected) << percentage.value_or(-999);
}

TEST(PopoverSnapshotTest, LabelsAndApproximateMark)
{
    EXPECT_EQ(PopoverSnapshot::heroLabel(MetricPeriod::yesterday), u"Yesterday's sales"_s);
    EXPECT_EQ(PopoverSnapshot::approximately(u"$5"_s, true), u"\u2248$5"_s);
    EXPECT_EQ(PopoverSnapshot::approximately(u"$5"_s, false), u"$5"_s);
    // A mark in front of an empty text, a dash or an ellipsis would claim an approximate figure
    // where there is none.
    for (const QString &bare : {QString(), dash, u"\u2026"_s})
        EXPECT_EQ(PopoverSnapshot::approximately(bare, true), bare);
}

// Three outcomes must stay distinct: empty text when sales are turned off, an ellipsis while there
// are no figures yet, and a dash when figures arrived but hold no trusted revenue.
TEST(PopoverSnapshotTest, MenuBarText)
{
    MetricsMeta unconfirmed = trustedMeta();
    unconfirmed.revenueAuthoritative = false;
    MetricsData noRevenue = fullData();
    noRevenue.revenue.reset();
    struct Case
    {
        const char *name;
        DashboardMetricsPresentation figures;
        bool show;
        QString expected;
    };
    // The rupee case keeps the amount and swaps only the symbol: the currency labels the figure
    // and converts nothing.
    const Case cases[] = {
        {"sales turned off", {fullData(), trustedMeta(), usd}, false, QString()},
        {"no figures yet", {std::nullopt, std::nullopt, std::nullopt}, true, u"\u2026"_s},
        {"store sales", {fullData(), trustedMeta(), usd}, true, u"$1.2K"_s},
        {"rupees", {fullData(), trustedMeta(), u"INR"_s}, true, u"\u20B91.2K"_s},
        {"not the store's sales", {fullData(), unconfirmed, usd}, true, dash},
        {"no metadata", {fullData(), std::nullopt, usd}, true, dash},
        {"no revenue", {noRevenue, trustedMeta(), usd}, true, dash},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.figures.menuBarText(c.show), c.expected) << c.name;
}

} // namespace
} // namespace kivo
