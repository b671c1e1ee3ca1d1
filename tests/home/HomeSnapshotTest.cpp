/*
 * Checks how fetched inputs become what the Home screen shows: headline, tiles, channels, chart,
 * goals, store check and change notes. The inputs helper builds an answer as JSON text and sends
 * it through the real decoder, so the tests cover the reading of metrics as well as their display.
 * Much depends on whether the answer names a connected store as its revenue source, which the
 * helper's second argument switches. Without it, sales, orders and return are withheld even when
 * figures for them arrive.
 */
#include "home/HomeSnapshot.h"
#include "home/HomeInputs.h"
#include "home/SalesDisplay.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;
using Trend = HomeSnapshot::Trend;

namespace {

// The "meta" object is left open on purpose: inputs() may add members and then closes it.
const QString storeMeta =
    uR"("meta":{"brand_id":"b1","commerce":{"source":"shopify","connected":true},"revenue_source":"shopify")"_s;

// Inputs of a USD business over `days` with the given "data" members and meta members.
HomeInputs inputs(const QString &data, bool authoritative = true, int days = 7, const QString &extraMeta = {})
{
    // Only the context, period and metrics are filled. The chart, goals and other optional parts
    // stay unset until a test adds them.
    HomeInputs in;
    in.context = {u"b1"_s, u"UTC"_s, u"USD"_s, {}};
    in.window.days = days;
    // Without a store the answer still names the business but says nothing about where revenue
    // comes from.
    QString meta = authoritative ? storeMeta : uR"("meta":{"brand_id":"b1")"_s;
    // Extra members have to begin with a comma, since they are appended straight after the last
    // one.
    meta += extraMeta + u"}"_s;
    // The data argument is a list of members without outer braces, so an empty string gives an
    // empty "data" object and not a broken one.
    in.metrics = MetricsEnvelope::decode((u"{\"data\":{"_s + data + u"},"_s + meta + u"}"_s).toUtf8());
    return in;
}

} // namespace

TEST(HomeSnapshotTest, PeriodLabelAndTrendSentences)
{
    EXPECT_EQ(HomeSnapshot::periodLabel(1), u"today so far"_s);
    EXPECT_EQ(HomeSnapshot::periodLabel(7), u"last 7 days"_s);
    EXPECT_EQ(HomeSnapshot::periodLabel(30), u"last 30 days"_s);

    // The trend carries its figure as finished text, so the sentence only chooses the direction
    // and the period. One day reads "the previous day" instead of "the previous 1 days".
    const struct
    {
        Trend trend;
        int days;
        QString sentence;
    } cases[] = {
        {{Trend::Kind::percentUp, u"25"_s}, 7, u"Up 25% on the previous 7 days."_s},
        {{Trend::Kind::percentUp, u"25"_s}, 1, u"Up 25% on the previous day."_s},
        {{Trend::Kind::percentDown, u"3"_s}, 30, u"Down 3% on the previous 30 days."_s},
        {{Trend::Kind::percentDown, u"3"_s}, 1, u"Down 3% on the previous day."_s},
        {{Trend::Kind::amountUp, u"$200"_s}, 7, u"Up $200 on the previous 7 days."_s},
        {{Trend::Kind::amountDown, u"$5"_s}, 1, u"Down $5 on the previous day."_s},
        {{Trend::Kind::level, {}}, 7, u"Level with the previous 7 days."_s},
        {{Trend::Kind::level, {}}, 1, u"Level with the previous day."_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HomeSnapshot::trendSentence(c.trend, c.days), c.sentence) << c.sentence.toStdString();
}

TEST(HomeSnapshotTest, ToneFollowsTheRoundedChange)
{
    // The change is rounded to a whole per cent before it is judged: 0.4 becomes 0 and stays
    // neutral, while 0.5 becomes 1 and counts as good. 1e300 is no usable percentage and is
    // treated like a missing one.
    const struct
    {
        std::optional<double> change;
        Tone tone;
    } cases[] = {
        {std::nullopt, Tone::neutral},
        {0.4, Tone::neutral},
        {-0.4, Tone::neutral},
        {0.5, Tone::good},
        {-0.5, Tone::bad},
        {-2, Tone::bad},
        {1e300, Tone::neutral},
    };
    // The -999 only marks a missing change in the failure message.
    for (const auto &c : cases)
        EXPECT_EQ(SalesDisplay::tone(c.change), c.tone) << c.change.value_or(-999);
}

TEST(HomeSnapshotTest, HeadlineSentenceFromProfitTrendAndReturn)
{
    // The previous profit is worked back as value / (1 + change / 100). For -200 and -50 that is
    // -200 / 0.5 = -400, so profit rose by $200 although the change is negative. For -300 and 50
    // it is -200, a fall of $100. A change of -100 would divide by zero, and 1e300 leaves no
    // meaningful earlier figure, so both give no sentence.
    const struct
    {
        QString data;
        int days;
        // The return sentence is revenue / spend, 1000 / 400 = 2.50. It needs no trend and follows
        // the trend when there is one.
        std::optional<QString> sentence;
    } cases[] = {
        // Both periods in profit: a percentage.
        {uR"("profit":{"value":500,"change":25})"_s, 7, u"Up 25% on the previous 7 days."_s},
        {uR"("profit":{"value":500,"change":25})"_s, 1, u"Up 25% on the previous day."_s},
        {uR"("profit":{"value":400,"change":-20})"_s, 7, u"Down 20% on the previous 7 days."_s},
        // A loss on either side: the amount. -200 now, -400 before.
        {uR"("profit":{"value":-200,"change":-50})"_s, 7, u"Up $200 on the previous 7 days."_s},
        // 100 now after a loss of 100 (change -200%).
        {uR"("profit":{"value":100,"change":-200})"_s, 7, u"Up $200 on the previous 7 days."_s},
        {uR"("profit":{"value":-300,"change":50})"_s, 7, u"Down $100 on the previous 7 days."_s},
        {uR"("profit":{"value":-0.2,"change":50})"_s, 7, u"Level with the previous 7 days."_s},
        {uR"("profit":{"value":1000,"change":0.4})"_s, 7, u"Level with the previous 7 days."_s},
        // No previous period can be derived.
        {uR"("profit":{"value":1000,"change":-100})"_s, 7, std::nullopt},
        {uR"("profit":{"value":1000,"change":1e300})"_s, 7, std::nullopt},
        {uR"("profit":{"value":500})"_s, 7, std::nullopt},
        // The return alone, then both.
        {uR"("profit":{"value":500},"revenue":{"value":1000},"spend":{"value":400})"_s, 7,
         u"Every $1 on ads brought back $2.50."_s},
        {uR"("profit":{"value":500,"change":25},"revenue":{"value":1000},"spend":{"value":400})"_s, 7,
         u"Up 25% on the previous 7 days. Every $1 on ads brought back $2.50."_s},
    };
    for (const auto &c : cases) {
        const auto headline = HomeSnapshot::make(inputs(c.data, true, c.days)).headline;
        EXPECT_EQ(headline.sentence, c.sentence) << c.data.toStdString();
        // Only periods of 1 and 7 days occur in the table, so two labels are enough.
        EXPECT_EQ(headline.label,
                  c.days == 1 ? u"Estimated profit \u00B7 today so far"_s : u"Estimated profit \u00B7 last 7 days"_s);
        EXPECT_EQ(headline.help, HomeSnapshot::profitHelp());
    }
}

TEST(HomeSnapshotTest, HeadlineCases)
{
    // The value is shown in whole dollars, and the half in 1234.5 isn't rounded up. The flag for
    // the default margin comes from "meta", not from the figures.
    const auto profit =
        HomeSnapshot::make(inputs(uR"("profit":{"value":1234.5})"_s, true, 7, uR"(,"default_margin":true)"_s)).headline;
    EXPECT_EQ(profit.value, u"$1,234"_s);
    EXPECT_TRUE(profit.usesDefaultMargin);

    // With a store connected, a missing profit doesn't fall back to ad spend, even though a spend
    // figure is there.
    EXPECT_EQ(
        HomeSnapshot::make(inputs(uR"("spend":{"value":400})"_s)).headline,
        (HomeSnapshot::Headline{u"Estimated profit \u00B7 last 7 days"_s, u"\u2014"_s,
                                u"Profit isn't available for this period."_s, HomeSnapshot::profitHelp(), false}));
    // Without a store the headline changes to ad spend. The profit of 9 is ignored, and so is the
    // default margin, as no profit is shown that it could qualify.
    EXPECT_EQ(
        HomeSnapshot::make(
            inputs(uR"("spend":{"value":400},"profit":{"value":9})"_s, false, 30, uR"(,"default_margin":true)"_s))
            .headline,
        (HomeSnapshot::Headline{u"Ad spend \u00B7 last 30 days"_s, u"$400"_s,
                                u"Connect your store (Shopify, KivoCart or Stripe) to see real sales and profit."_s,
                                u"Meta and Google ad spend for this period."_s, false}));
    // With neither a store nor a spend figure, the profit label returns with a dash, and the
    // profit in the answer still isn't shown.
    EXPECT_EQ(HomeSnapshot::make(inputs(uR"("profit":{"value":9})"_s, false)).headline,
              (HomeSnapshot::Headline{u"Estimated profit \u00B7 last 7 days"_s, u"\u2014"_s,
                                      u"No numbers for this period yet."_s, HomeSnapshot::profitHelp(), false}));
}

TEST(HomeSnapshotTest, TilesOfAStoreWithSales)
{
    // The return is 80000 / 20000 = 4.00. Ad spend stays neutral although it changed, since
    // spending less is neither good nor bad in itself, while fewer orders are judged bad.
    const auto tiles = HomeSnapshot::make(inputs(uR"("revenue":{"value":80000,"change":25},
        "spend":{"value":20000,"change":-10},"purchases":{"value":1200,"change":-5})"_s))
                           .tiles;
    const QList<HomeSnapshot::Tile> expected{
        {u"Sales"_s, u"$80,000"_s, u"+25%"_s, Tone::good, u"Sales recorded by your store."_s},
        {u"Ad spend"_s, u"$20,000"_s, u"\u221210%"_s, Tone::neutral, u"Meta and Google ad spend."_s},
        {u"Return on ads"_s, u"4.00\u00D7"_s, u"Store sales \u00F7 ad spend"_s, Tone::neutral,
         u"Store sales \u00F7 combined Meta and Google ad spend"_s},
        {u"Orders"_s, u"1,200"_s, u"\u22125%"_s, Tone::bad, u"Store orders. RTO is the share returned to origin."_s},
    };
    EXPECT_EQ(tiles, expected);

    // The returns share takes the orders' detail, and the tile no longer judges.
    const auto withReturns =
        HomeSnapshot::make(inputs(uR"("purchases":{"value":12,"change":-5},"rto":{"value":12.34})"_s)).tiles;
    // The change of -5 is still in the answer, but the share of returns takes its place, with
    // 12.34 cut to one decimal.
    EXPECT_EQ(withReturns[3].detail, u"RTO 12.3%"_s);
    EXPECT_EQ(withReturns[3].tone, Tone::neutral);
    // Sales with no figure and no return.
    const auto empty = HomeSnapshot::make(inputs({})).tiles;
    // The store is connected here, so empty tiles have no detail at all; "Needs your store" is
    // kept for the case where it isn't.
    for (const auto &tile : empty) {
        EXPECT_EQ(tile.value, u"\u2014"_s) << tile.label.toStdString();
        EXPECT_EQ(tile.detail, std::nullopt) << tile.label.toStdString();
    }
}

TEST(HomeSnapshotTest, WithoutTheStoreOnlyAdSpendShows)
{
    auto in = inputs(uR"("revenue":{"value":80000,"change":25},"spend":{"value":20000,"change":10},
        "purchases":{"value":120,"change":3})"_s,
                     false);
    // The chart claims that its sales are authoritative, yet the sales line stays hidden below
    // because the metrics name no store. The chart itself is kept for its spend.
    in.chart = RevenueChart{{{u"2024-03-03"_s, 1, 2}}, true};
    const auto snapshot = HomeSnapshot::make(in);
    const QString needsStore = u"Needs your store"_s;
    EXPECT_EQ(snapshot.tiles[0].value, u"\u2014"_s);
    EXPECT_EQ(snapshot.tiles[0].detail, needsStore);
    EXPECT_EQ(snapshot.tiles[0].tone, Tone::neutral);
    EXPECT_EQ(snapshot.tiles[1].value, u"$20,000"_s);
    EXPECT_EQ(snapshot.tiles[1].detail, u"+10%"_s);
    EXPECT_EQ(snapshot.tiles[2].value, u"\u2014"_s);
    EXPECT_EQ(snapshot.tiles[2].detail, needsStore);
    EXPECT_EQ(snapshot.tiles[3].value, u"\u2014"_s);
    EXPECT_EQ(snapshot.tiles[3].detail, needsStore);
    // Google's summary wasn't set, so the total can't be divided and both platforms share one row.
    EXPECT_EQ(snapshot.channels,
              (QList<HomeSnapshot::Channel>{{u"Meta and Google"_s, u"$20,000"_s, u"Split unavailable"_s}}));
    EXPECT_FALSE(snapshot.showsSalesLine);
    EXPECT_TRUE(snapshot.chart.has_value());
}

TEST(HomeSnapshotTest, ChannelSplit)
{
    using Channels = QList<HomeSnapshot::Channel>;
    // Meta's part is the total less Google's: 1000 - 250 = 750, or 75%. When Google reports 1500,
    // more than the total, no Meta row appears instead of a negative one. A Google spend of 0
    // drops the Google row, and a return of 0 is worded as no conversions.
    const struct
    {
        std::optional<GoogleSummary> google;
        Channels channels;
    } cases[] = {
        {GoogleSummary{250, 3.456}, Channels{{u"Meta Ads"_s, u"$750"_s, u"75% of ad spend"_s},
                                             {u"Google Ads"_s, u"$250"_s, u"3.46\u00D7 Google-reported"_s}}},
        {GoogleSummary{1500, 2}, Channels{{u"Google Ads"_s, u"$1,500"_s, u"2.00\u00D7 Google-reported"_s}}},
        {GoogleSummary{0, 2}, Channels{{u"Meta Ads"_s, u"$1,000"_s, u"100% of ad spend"_s}}},
        {GoogleSummary{400, 0}, Channels{{u"Meta Ads"_s, u"$600"_s, u"60% of ad spend"_s},
                                         {u"Google Ads"_s, u"$400"_s, u"No conversions reported"_s}}},
        {std::nullopt, Channels{{u"Meta and Google"_s, u"$1,000"_s, u"Split unavailable"_s}}},
    };
    for (const auto &c : cases) {
        auto in = inputs(uR"("spend":{"value":1000})"_s);
        in.google = c.google;
        // The -1 stands for the case without a Google summary in the failure message.
        EXPECT_EQ(HomeSnapshot::make(in).channels, c.channels) << (c.google ? c.google->spend : -1);
    }

    // Google's own figure isn't enough for a row: without the total spend the list stays empty.
    auto noSpend = inputs({});
    noSpend.google = GoogleSummary{100, 1};
    EXPECT_TRUE(HomeSnapshot::make(noSpend).channels.isEmpty());
}

TEST(HomeSnapshotTest, StoreRowNamesTheStore)
{
    // The row is called "Store" as long as the answer gives no label. No ad rows appear because
    // there is no spend.
    auto in = inputs(uR"("purchases":{"value":1200},"aov":{"value":66.6})"_s);
    EXPECT_EQ(HomeSnapshot::make(in).channels,
              (QList<HomeSnapshot::Channel>{{u"Store"_s, u"1,200 orders"_s, u"$67 average order"_s}}));

    // Reaching into the commerce data relies on the store meta that inputs() adds by default;
    // without it there would be nothing to dereference.
    in.metrics.meta->commerce->label = u"Northwind Store"_s;
    // Without an average order the detail is an empty string, since this member isn't optional.
    in.metrics.data.aov.reset();
    EXPECT_EQ(HomeSnapshot::make(in).channels,
              (QList<HomeSnapshot::Channel>{{u"Northwind Store"_s, u"1,200 orders"_s, QString()}}));
}

TEST(HomeSnapshotTest, OptionalPartsAndSalesLine)
{
    auto in = inputs(uR"("profit":{"value":1})"_s);
    auto snapshot = HomeSnapshot::make(in);
    EXPECT_EQ(snapshot.chart, std::nullopt);
    // The store is trusted here, so it is the missing chart that hides the line.
    EXPECT_FALSE(snapshot.showsSalesLine);
    EXPECT_EQ(snapshot.goals, std::nullopt);
    EXPECT_EQ(snapshot.storefront, std::nullopt);
    EXPECT_TRUE(snapshot.changes.isEmpty());

    // Now both sides are needed in turn: with trusted metrics, the line follows the chart's own
    // flag.
    in.chart = RevenueChart{{{u"2024-03-03"_s, 1, 2}}, false};
    EXPECT_FALSE(HomeSnapshot::make(in).showsSalesLine);
    in.chart->salesAreAuthoritative = true;
    EXPECT_TRUE(HomeSnapshot::make(in).showsSalesLine);

    // Goals read but none set: the invitation.
    in.goals = GoalsPace::FetchResult{GoalsPace::View{std::nullopt, u"USD"_s, u"2024-03-10"_s, true}, std::nullopt};
    ASSERT_TRUE(HomeSnapshot::make(in).goals.has_value());
    // A view whose first member is empty and which carries no error means that nothing has been
    // set, and this gives the invitation, not a failure.
    EXPECT_EQ(HomeSnapshot::make(in).goals->kind, GoalsPace::Card::Kind::invite);

    // The storage is ready but there is no check result yet, so the store block appears with a
    // note.
    in.storefront = QJsonValue(QJsonObject{{u"storage_ready"_s, true}});
    ASSERT_TRUE(HomeSnapshot::make(in).storefront.has_value());
    EXPECT_TRUE(HomeSnapshot::make(in).storefront->note.has_value());

    // The sources are passed on unchanged and also feed the change notes, so one failing source
    // shows up in both places.
    in.sources = {SourceStatus{u"meta"_s, u"error"_s, true, {}, {}, false}};
    snapshot = HomeSnapshot::make(in);
    EXPECT_EQ(snapshot.sources, in.sources);
    EXPECT_EQ(snapshot.changes, (QList<ChangeNote>{{ChangeNote::Kind::attention, u"Meta Ads has a sync problem"_s}}));
}
