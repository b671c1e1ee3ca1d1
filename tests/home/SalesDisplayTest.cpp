/*
 * Checks the Sales screen's display values, which are built from the store metrics and three
 * optional answers on returns, products and monthly results. The metrics decide first: if they
 * don't name a connected store, the lead asks for one and everything else stays empty. The
 * builders for returns, best sellers and months are also tested directly, with full fixtures for
 * the usual shape and short JSON texts for rows that must be dropped.
 */
#include "home/SalesDisplay.h"

#include "kit/ViewJSON.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// This "meta" object is complete, braces included, and names the store "Northwind", which the help
// text of the Sales tile repeats.
const QString storeMeta =
    uR"("meta":{"brand_id":"b1","commerce":{"source":"shopify","connected":true,"label":"Northwind"},"revenue_source":"shopify"})"_s;

MetricsEnvelope metrics(const QString &data, bool trusted = true)
{
    const QString meta = trusted ? storeMeta : uR"("meta":{"brand_id":"b1"})"_s;
    return MetricsEnvelope::decode((u"{\"data\":{"_s + data + u"},"_s + meta + u"}"_s).toUtf8());
}

std::optional<QJsonValue> json(const char *text)
{
    return parseJSON(QByteArray(text), true);
}

// The call inside has to be qualified, because this function hides the shared one of the same
// name.
std::optional<QJsonValue> fixture(const char *name)
{
    return parseJSON(test::fixture(u"home"_s, QString::fromLatin1(name)), true);
}

// The period label is fixed while the days vary, so a test that passes other days may check the
// trend sentence but not the lead's label.
SalesDisplay make(const MetricsEnvelope &envelope, int days = 7)
{
    return SalesDisplay::make(envelope, days, u"last 7 days"_s, u"USD"_s, std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

TEST(SalesDisplayTest, UntrustedMetricsAskForTheStore)
{
    const QString body =
        u"Connect your store to see sales. Ad-platform sales aren\u2019t shown here because they overcount."_s;
    // Two ways to be untrusted: "meta" that names no store, and no "meta" at all.
    for (const auto &envelope : {metrics(uR"("revenue":{"value":5})"_s, false),
                                 MetricsEnvelope::decode(R"({"data":{"revenue":{"value":5}}})")}) {
        // All three optional answers are given, which proves that they are held back and not just
        // absent.
        const auto view = SalesDisplay::make(envelope, 7, u"last 7 days"_s, u"USD"_s, fixture("rto.json"),
                                             fixture("products.json"), fixture("pnl.json"));
        EXPECT_FALSE(view.trusted);
        EXPECT_EQ(view.lead, (SalesDisplay::Lead{u"Store sales \u00B7 last 7 days"_s, u"\u2014"_s, body}));
        EXPECT_TRUE(view.tiles.isEmpty());
        EXPECT_EQ(view.returns, std::nullopt);
        EXPECT_TRUE(view.bestSellers.isEmpty());
        EXPECT_TRUE(view.months.isEmpty());
    }
}

TEST(SalesDisplayTest, LeadAndTiles)
{
    // The change in returns is in points, not per cent, and keeps one decimal: 0.05 shows as +0.1.
    // More returns are bad, so the tone runs opposite to that of sales.
    const auto view = make(metrics(uR"("revenue":{"value":80000,"change":25},"purchases":{"value":1200,"change":-5},
        "aov":{"value":66.6},"rto":{"value":12.345,"change":0.05})"_s));
    EXPECT_TRUE(view.trusted);
    EXPECT_EQ(view.lead, (SalesDisplay::Lead{u"Store sales \u00B7 last 7 days"_s, u"$80,000"_s,
                                             u"1,200 orders, $67 average order. Up 25% on the previous 7 days."_s}));
    const QList<HomeSnapshot::Tile> tiles{
        {u"Sales"_s, u"$80,000"_s, u"+25%"_s, Tone::good, u"Sales recorded by Northwind, cancelled orders left out."_s},
        {u"Orders"_s, u"1,200"_s, u"\u22125%"_s, Tone::bad, u"Orders placed in this period."_s},
        {u"Average order"_s, u"$67"_s, std::nullopt, Tone::neutral, u"Sales \u00F7 orders."_s},
        {u"Returned (RTO)"_s, u"12.3%"_s, u"+0.1 pts"_s, Tone::bad,
         u"Share of shipped orders returned to origin (refused or undelivered)."_s},
    };
    EXPECT_EQ(view.tiles, tiles);

    // Trusted but empty metrics keep their four tiles, with dashes, where untrusted ones have
    // none.
    const auto bare = make(metrics({}));
    EXPECT_EQ(bare.lead.title, u"\u2014"_s);
    EXPECT_EQ(bare.lead.body, std::nullopt);
    for (const auto &tile : bare.tiles) {
        EXPECT_EQ(tile.value, u"\u2014"_s);
        EXPECT_EQ(tile.detail, std::nullopt);
    }
    EXPECT_EQ(bare.tiles[0].help, u"Sales recorded by Northwind, cancelled orders left out."_s);
}

TEST(SalesDisplayTest, LeadSentencesAndReturnsPoints)
{
    // The body uses whatever is there: orders without an average, or a trend without orders. The
    // trend is rounded to whole per cents, so -0.4 reads as level, 0.5 as up 1%, and 1e300 leaves
    // no sentence.
    const struct
    {
        QString data;
        int days;
        std::optional<QString> body;
    } leads[] = {
        {uR"("purchases":{"value":12})"_s, 7, u"12 orders."_s},
        {uR"("revenue":{"value":1,"change":-0.4})"_s, 7, u"Level with the previous 7 days."_s},
        {uR"("revenue":{"value":1,"change":0.5})"_s, 1, u"Up 1% on the previous day."_s},
        {uR"("revenue":{"value":1,"change":-0.5})"_s, 30, u"Down 1% on the previous 30 days."_s},
        {uR"("revenue":{"value":1,"change":1e300})"_s, 7, std::nullopt},
    };
    for (const auto &c : leads)
        EXPECT_EQ(make(metrics(c.data), c.days).lead.body, c.body) << c.data.toStdString();

    // Rounding to one decimal sends a half towards the larger number: 0.05 becomes 0.1, but -0.05
    // becomes 0 and -1.25 becomes -1.2. The tone follows the rounded figure, so a change that
    // shows as "No change" is neutral.
    const struct
    {
        QString rto;
        std::optional<QString> detail;
        Tone tone;
    } points[] = {
        {uR"({"value":3,"change":0.04})"_s, u"No change"_s, Tone::neutral},
        {uR"({"value":3,"change":-0.05})"_s, u"No change"_s, Tone::neutral},
        {uR"({"value":3,"change":0.05})"_s, u"+0.1 pts"_s, Tone::bad},
        {uR"({"value":3,"change":-1.25})"_s, u"\u22121.2 pts"_s, Tone::good},
        {uR"({"value":3,"change":-1.26})"_s, u"\u22121.3 pts"_s, Tone::good},
        {uR"({"value":3})"_s, std::nullopt, Tone::neutral},
    };
    for (const auto &c : points) {
        // The returns tile is the fourth, and it is there even when the answer holds nothing else.
        const auto tile = make(metrics(u"\"rto\":"_s + c.rto)).tiles[3];
        EXPECT_EQ(tile.detail, c.detail) << c.rto.toStdString();
        EXPECT_EQ(tile.tone, c.tone) << c.rto.toStdString();
    }
}

TEST(SalesDisplayTest, ReturnsBlock)
{
    const auto returns = SalesDisplay::makeReturns(fixture("rto.json"), u"INR"_s);
    ASSERT_TRUE(returns);
    EXPECT_EQ(returns->rate, u"12.3%"_s);
    EXPECT_EQ(returns->sentence,
              u"49 of 400 shipped orders came back. \u20B932,000 of sales were lost, plus \u20B94,100 in shipping."_s);
    // The last member marks a payment method that does worse than the whole: 18.8% is above the
    // overall 12.3%, 3.4% is below. A method exactly at the overall rate isn't marked, as a case
    // below shows with 5 and 5.
    EXPECT_EQ(returns->byPayment, (QList<SalesDisplay::Payment>{
                                      {u"Cash on delivery"_s, u"18.8%"_s, u"240 orders"_s, true},
                                      {u"prepaid"_s, u"3.4%"_s, u"160 orders"_s, false},
                                  }));

    // There is no block without both a rate and at least one shipped order, nor when the overview
    // or the answer itself has the wrong shape. Amounts of 0 drop their part of the sentence, and
    // a missing count of returned orders reads as 0.
    const struct
    {
        const char *answer;
        std::optional<SalesDisplay::Returns> returns;
    } cases[] = {
        {R"({"data":{"overview":{"rto_rate":5,"total_orders":0}}})", std::nullopt},
        {R"({"data":{"overview":{"total_orders":10}}})", std::nullopt},
        {R"({"data":{"overview":"x"}})", std::nullopt},
        {R"([{"data":{}}])", std::nullopt},
        {R"({"data":{"overview":{"rto_rate":5,"total_orders":10,"revenue_lost":300,"logistics_cost":0}}})",
         SalesDisplay::Returns{u"5.0%"_s, u"0 of 10 shipped orders came back. $300 of sales were lost."_s, {}}},
        // Only the courier's own data splits by payment, prefix exact.
        {R"({"data":{"source":"Shiprocket","overview":{"rto_rate":5,"total_orders":10,"rto_orders":1,"revenue_lost":0},
             "by_payment":[{"method":"COD","rto_rate":9,"orders":5}]}})",
         SalesDisplay::Returns{u"5.0%"_s, u"1 of 10 shipped orders came back."_s, {}}},
        {R"({"data":{"source":"shiprocket","overview":{"rto_rate":5,"total_orders":10},
             "by_payment":[{"method":"cod","rto_rate":5,"orders":5},{"method":"upi","rto_rate":4,"orders":0},
                           {"method":"card","orders":3},7]}})",
         SalesDisplay::Returns{
             u"5.0%"_s, u"0 of 10 shipped orders came back."_s, {{u"cod"_s, u"5.0%"_s, u"5 orders"_s, false}}}},
    };
    // Of the four payment rows in the last case only "cod" survives: one has no orders, one has no
    // rate, and the last isn't an object.
    for (const auto &c : cases)
        EXPECT_EQ(SalesDisplay::makeReturns(json(c.answer), u"USD"_s), c.returns) << c.answer;
    EXPECT_EQ(SalesDisplay::makeReturns(std::nullopt, u"USD"_s), std::nullopt);
}

TEST(SalesDisplayTest, BestSellers)
{
    // The 5 is the most rows that may come back. Products with equal orders keep the order of the
    // answer.
    const auto sellers = SalesDisplay::makeBestSellers(fixture("products.json"), 5, u"USD"_s);
    EXPECT_EQ(sellers, (QList<SalesDisplay::BestSeller>{
                           {u"Linen shirt"_s, u"In 140 orders"_s, std::nullopt, false},
                           {u"Canvas tote"_s, u"In 96 orders"_s, u"12 left"_s, true},
                           {u"Rope sandals"_s, u"In 96 orders"_s, u"Out of stock"_s, true},
                           {u"Straw hat"_s, u"In 31 orders"_s, u"Out of stock"_s, true},
                           {u"Cotton scarf"_s, u"In 22 orders"_s, std::nullopt, false},
                       }));

    // Units 5, 9, 9, 0: B and C keep their order, D is dropped; a bare list works too.
    const auto ranked =
        SalesDisplay::makeBestSellers(json(R"([{"title":"A","units_sold":5},{"title":"B","units_sold":9},
        {"title":"C","units_sold":9,"stock_qty":19},{"title":"D","units_sold":0},{"units_sold":50},
        {"title":"E","units_sold":"7"},{"title":"F","units_sold":1,"stock_qty":20}])"),
                                      5, u"USD"_s);
    QStringList titles;
    // The entry with 50 units has no title, and "E" gives its units as text; both are left out
    // instead of being guessed at.
    for (const auto &seller : ranked)
        titles.append(seller.title);
    EXPECT_EQ(titles, (QStringList{u"B"_s, u"C"_s, u"A"_s, u"F"_s}));
    // Stock is mentioned only below 20: 19 shows as "19 left", while the 20 of "F" gives neither
    // text nor warning.
    EXPECT_EQ(ranked[1].stock, u"19 left"_s);
    EXPECT_EQ(ranked[3].stock, std::nullopt);
    EXPECT_FALSE(ranked[3].low);
    // A single product under "data" isn't a list and gives no rows.
    EXPECT_TRUE(SalesDisplay::makeBestSellers(json(R"({"data":{"title":"A","units_sold":5}})"), 5, u"USD"_s).isEmpty());
}

TEST(SalesDisplayTest, Months)
{
    const auto months = SalesDisplay::makeMonths(fixture("pnl.json"), u"USD"_s);
    // A missing margin becomes a dash, but a real zero is written out. A loss turns the tone bad,
    // while a profit stays neutral.
    EXPECT_EQ(months, (QList<SalesDisplay::Month>{
                          {u"Oct 2023"_s, u"$310,000"_s, u"11.2%"_s, u"$42,000"_s, Tone::neutral, true},
                          {u"Nov 2023"_s, u"$295,000"_s, u"14.1%"_s, u"-$8,000"_s, Tone::bad, true},
                          {u"Dec 2023"_s, u"$402,000"_s, u"\u2014"_s, u"$61,000"_s, Tone::neutral, false},
                          {u"Jan 2024"_s, u"$0"_s, u"0.0%"_s, u"$0"_s, Tone::neutral, false},
                      }));
    // A long month name is cut to three letters, counted as characters and not bytes, so the
    // accent in "Déc" survives. "Mai" is already short enough, and "Q1 2024" passes through whole.
    const auto labels = SalesDisplay::makeMonths(json(R"([{"label":"Q1 2024","gross_revenue":1,"true_net_profit":1},
        {"label":"Mai","gross_revenue":1,"true_net_profit":1},{"label":"Décembre","gross_revenue":1,"true_net_profit":1}])"),
                                                 u"USD"_s);
    EXPECT_EQ(labels[0].label, u"Q1 2024"_s);
    EXPECT_EQ(labels[1].label, u"Mai"_s);
    EXPECT_EQ(labels[2].label, u"Déc"_s);
}
