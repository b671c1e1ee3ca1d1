/*
 * Checks how a metrics answer is read and what may be concluded from it. Decoding is lenient about
 * single metrics and fields but strict about the envelope, so one odd value does not cost the
 * caller the rest. Further tests read the meta object directly, decide from it whether sales
 * figures can be relied on, and convert the money metrics by an exchange factor.
 */
#include "metrics/MetricsEnvelope.h"
#include "kit/DecodingError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

MetricsEnvelope decode(const char *json)
{
    return MetricsEnvelope::decode(QByteArray(json));
}

// Bypasses the envelope. Text that does not parse becomes an empty object here, so a typing error
// in a test's JSON looks like absent fields instead of a parse failure.
MetricsMeta metaOf(const char *json)
{
    return MetricsMeta::fromJSON(QJsonDocument::fromJson(QByteArray(json)).object());
}

} // namespace

TEST(MetricsEnvelopeTest, DecodesMetricsLeniently)
{
    // A metric needs a numeric "value" to exist at all; its other fields are optional. In "aov"
    // the change, sparkline and coverage have wrong types and are dropped one by one while the
    // value 4 stays. A single bad element, the "x", discards the whole sparkline.
    const auto envelope = decode(R"({"data": {
        "spend": {"value": 10, "change": 5, "sparkline": [1, 2.5], "coverage": "full"},
        "roas": {"value": "3", "change": 1},
        "purchases": {"change": 2, "sparkline": [1]},
        "aov": {"value": 4, "change": "up", "sparkline": [1, "x"], "coverage": 7},
        "profit": 12
    }})");
    ASSERT_TRUE(envelope.data.spend);
    EXPECT_EQ(*envelope.data.spend, (MetricValue{10, 5, QList<double>{1, 2.5}, u"full"_s}));
    EXPECT_FALSE(envelope.data.revenue);
    EXPECT_FALSE(envelope.data.roas);      // "value" as a string
    EXPECT_FALSE(envelope.data.purchases); // no "value"
    EXPECT_FALSE(envelope.data.profit);    // not an object
    EXPECT_EQ(envelope.data.aov, (MetricValue{4, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_FALSE(envelope.meta);
}

TEST(MetricsEnvelopeTest, ANumberTooLargeForADoubleLosesOnlyItsField)
{
    // The largest double is about 1.8e308, so 1e400 is valid JSON that has no finite value. It
    // must not make the whole document unreadable: spend is lost because its value is the unusable
    // number, while revenue loses its change and keeps 10. In the meta the same number sets the
    // malformed flag, which keeps it distinct from an absent field.
    const auto envelope = decode(R"({"data": {
        "spend": {"value": 1e400, "change": 5},
        "revenue": {"value": 10, "change": -1e999, "sparkline": [1, 1e400, 2]}
    }, "meta": {"revenue_authoritative": 1e400}})");
    EXPECT_FALSE(envelope.data.spend);
    ASSERT_TRUE(envelope.data.revenue);
    EXPECT_EQ(envelope.data.revenue->value, 10);
    EXPECT_EQ(envelope.data.revenue->change, std::nullopt);
    ASSERT_TRUE(envelope.meta);
    EXPECT_TRUE(envelope.meta->revenueAuthoritativeMalformed);
}

TEST(MetricsEnvelopeTest, FailsOnlyForMissingDataOrNonObjectMeta)
{
    // A null meta counts as absent and an empty object as present. Other types of meta fail the
    // decode, as does data that is missing or not an object.
    EXPECT_FALSE(decode(R"({"data": {}, "meta": null})").meta);
    EXPECT_TRUE(decode(R"({"data": {}, "meta": {}})").meta);
    for (const char *bad : {R"({"data": {}, "meta": "x"})", R"({"data": {}, "meta": []})", R"({"meta": {}})",
                            R"({"data": []})", R"({"data": null})", "[]", "not json", ""})
        EXPECT_THROW(decode(bad), DecodingError) << bad;
}

TEST(MetricsEnvelopeTest, ReadsMetaAndItsMalformedFlags)
{
    // A day count must be whole, so 6.5 is dropped while its neighbours stay, and the number 1 is
    // accepted as true for "connected". Fields that are simply absent, such as
    // revenue_authoritative, do not raise their malformed flag.
    const auto meta = metaOf(R"({"source": "live", "revenue_source": "shopify",
        "data_health": {"days_requested": 7, "days_with_data": 6.5, "coverage_pct": 85.7, "status": "partial"},
        "commerce": {"source": "shopify", "label": "Shopify", "connected": 1}})");
    EXPECT_EQ(meta.source, u"live"_s);
    EXPECT_EQ(meta.dataHealth, (DataHealth{7, std::nullopt, 85.7, u"partial"_s}));
    EXPECT_EQ(meta.commerce, (CommerceMeta{u"shopify"_s, u"Shopify"_s, true}));
    EXPECT_FALSE(meta.commerceMalformed);
    EXPECT_FALSE(meta.revenueAuthoritative);
    EXPECT_FALSE(meta.revenueAuthoritativeMalformed);
    EXPECT_FALSE(meta.allBrandsCoverage);

    // An explicit null for commerce is malformed, unlike a missing key. An unreadable "connected"
    // does not discard the commerce object; it just reads as not connected.
    EXPECT_TRUE(metaOf(R"({"commerce": null})").commerceMalformed);
    EXPECT_FALSE(metaOf(R"({"commerce": {"connected": "yes"}})").commerce->connected);
    EXPECT_FALSE(metaOf(R"({"data_health": 3})").dataHealth);

    // The margin flag can come from two places. An unusable top-level "default_margin" falls back
    // to "is_default" inside "margin", and without either the result stays unknown instead of
    // false.
    EXPECT_EQ(metaOf(R"({"default_margin": true})").defaultMargin, true);
    EXPECT_EQ(metaOf(R"({"margin": {"is_default": false}})").defaultMargin, false);
    EXPECT_EQ(metaOf(R"({"default_margin": "true", "margin": {"is_default": true}})").defaultMargin, true);
    EXPECT_EQ(metaOf(R"({"default_margin": "true"})").defaultMargin, std::nullopt);
    EXPECT_EQ(metaOf(R"({"margin": []})").defaultMargin, std::nullopt);
}

TEST(MetricsEnvelopeTest, SalesAreAuthoritativeOnlyForAConnectedKnownStore)
{
    // Several conditions must hold together: a connected store, a known source, and a
    // revenue_source that matches it after trimming and ignoring case. "woo" matches itself but is
    // not a known source, so it is refused. An absent revenue_authoritative does not stand in the
    // way, but one that is present must read as true: 1 passes, while 0, null, 0.5 and "true" do
    // not.
    const struct
    {
        const char *meta;
        bool authoritative;
    } cases[] = {
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "shopify"})", true},
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "shopify", "revenue_authoritative": false})",
         false},
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "shopify", "revenue_authoritative": 1})",
         true},
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "shopify", "revenue_authoritative": 0})",
         false},
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "shopify", "revenue_authoritative": null})",
         false},
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "shopify", "revenue_authoritative": "true"})",
         false},
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "shopify", "revenue_authoritative": 0.5})",
         false},
        {R"({"commerce": {"source": "shopify", "connected": 1}, "revenue_source": "shopify"})", true},
        {R"({"commerce": {"source": "shopify", "connected": "true"}, "revenue_source": "shopify"})", false},
        {R"({"commerce": {"source": "shopify"}, "revenue_source": "shopify"})", false},
        {R"({"commerce": {"source": " Shopify\n", "connected": true}, "revenue_source": "shopify"})", true},
        {R"({"commerce": {"source": "Stripe", "connected": true}, "revenue_source": " STRIPE"})", true},
        {R"({"commerce": {"source": "brinel", "connected": true}, "revenue_source": "brinel"})", true},
        {R"({"commerce": {"source": "aggregate", "connected": true}, "revenue_source": "aggregate"})", true},
        {R"({"commerce": {"source": "woo", "connected": true}, "revenue_source": "woo"})", false},
        {R"({"commerce": {"source": "shopify", "connected": true}, "revenue_source": "stripe"})", false},
        {R"({"commerce": {"source": "shopify", "connected": true}})", false},
        {R"({"commerce": {"connected": true}, "revenue_source": "shopify"})", false},
        {R"({"commerce": null, "revenue_source": "shopify"})", false},
        {R"({"revenue_source": "shopify"})", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(metaOf(c.meta).salesAreAuthoritative(), c.authoritative) << c.meta;
}

TEST(MetricsEnvelopeTest, ConvertsOnlyMoneyMetrics)
{
    // Mixes amounts of money with metrics that have no currency, and covers a sparkline that is
    // filled, empty and absent.
    MetricsData data;
    data.spend = MetricValue{10, 5, QList<double>{1, 2}, u"c"_s};
    data.revenue = MetricValue{7, std::nullopt, QList<double>{}, std::nullopt};
    data.aov = MetricValue{3, std::nullopt, std::nullopt, std::nullopt};
    data.roas = MetricValue{3, 1, QList<double>{3}, std::nullopt};
    data.purchases = MetricValue{7, std::nullopt, std::nullopt, std::nullopt};
    data.rto = MetricValue{0.1, std::nullopt, std::nullopt, std::nullopt};

    const MetricsData converted = data.converted(2);
    // The factor 2 applies to the value and each sparkline point, so 10 becomes 20 and {1, 2}
    // becomes {2, 4}. The change stays 5, because scaling both periods alike leaves a relative
    // change as it was. An empty sparkline stays empty and an absent one stays absent.
    EXPECT_EQ(converted.spend, (MetricValue{20, 5, QList<double>{2, 4}, u"c"_s}));
    EXPECT_EQ(converted.revenue, (MetricValue{14, std::nullopt, QList<double>{}, std::nullopt}));
    EXPECT_EQ(converted.aov->value, 6);
    EXPECT_FALSE(converted.aov->sparkline);
    EXPECT_FALSE(converted.profit);
    // A return ratio divides money by money, so the factor cancels out; counts and rates have no
    // currency to convert.
    EXPECT_EQ(converted.roas, data.roas);
    EXPECT_EQ(converted.purchases, data.purchases);
    EXPECT_EQ(converted.rto, data.rto);
}
