/*
 * Checks the decoding of the revenue chart: the answer has to name the requested business, and one
 * malformed day fails the whole chart. The helpers paste JSON fragments together, so a test can
 * vary the days and the meta separately.
 */
#include "metrics/RevenueChart.h"
#include "kit/DecodingError.h"

#include "kit/Error.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

const char *authoritativeMeta = R"("meta": {"brand_id": "b1", "revenue_source": "shopify",
    "commerce": {"source": "shopify", "connected": true}})";

QByteArray chart(const char *days, const char *meta)
{
    return QByteArray(R"({"data": )") + days + ", " + meta + "}";
}

// Gives unknown when decoding succeeds. A DecodingError is not caught here and fails the calling
// test.
URLError::Code urlErrorOf(const QByteArray &bytes)
{
    try {
        RevenueChart::decode(bytes, u"b1"_s);
    } catch (const URLError &error) {
        return error.code();
    }
    return URLError::Code::unknown;
}

} // namespace

TEST(RevenueChartTest, DecodesDaysInOrder)
{
    const auto decoded = RevenueChart::decode(
        chart(
            R"([{"date": "2024-06-02", "revenue": 120.5, "spend": 30}, {"date": "2024-06-01", "revenue": 0, "spend": 0}])",
            authoritativeMeta),
        u"b1"_s);
    // The later day stays first: points keep the order of the answer and are not sorted.
    EXPECT_EQ(decoded.points, (QList<ChartPoint>{{u"2024-06-02"_s, 120.5, 30}, {u"2024-06-01"_s, 0, 0}}));
    EXPECT_TRUE(decoded.salesAreAuthoritative);

    const auto withoutCommerce = RevenueChart::decode(chart("[]", R"("meta": {"brand_id": "b1"})"), u"b1"_s);
    EXPECT_FALSE(withoutCommerce.salesAreAuthoritative);
}

TEST(RevenueChartTest, RejectsAnotherBusinessBeforeReadingDays)
{
    const char *days = R"([{"date": "2024-06-01", "revenue": 1, "spend": 1}])";
    EXPECT_EQ(urlErrorOf(chart(days, R"("meta": {"brand_id": "b2"})")), URLError::Code::badServerResponse);
    EXPECT_EQ(urlErrorOf(chart(days, R"("meta": {})")), URLError::Code::badServerResponse);
    EXPECT_EQ(urlErrorOf(chart(days, R"("other": 1)")), URLError::Code::badServerResponse);
    // Text that is no JSON counts as a bad answer, not as a DecodingError.
    EXPECT_EQ(urlErrorOf("not json"), URLError::Code::badServerResponse);
}

TEST(RevenueChartTest, OneBadDayFailsTheChart)
{
    // The meta is right throughout, so the failure comes from the days: a null, a number in
    // quotes, a missing date, an entry that is no object, and an object where the list belongs.
    for (const char *days : {R"([{"date": "2024-06-01", "revenue": 1, "spend": null}])",
                             R"([{"date": "2024-06-01", "revenue": "1", "spend": 1}])",
                             R"([{"revenue": 1, "spend": 1}])", R"([3])", R"({"date": "x"})"})
        EXPECT_THROW(RevenueChart::decode(chart(days, authoritativeMeta), u"b1"_s), DecodingError) << days;
}
