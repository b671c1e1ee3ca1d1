/*
 * Checks which reads SalesScreenData::fetch makes, in what order, and what comes back when one
 * goes wrong. The tests fill a FakeAPI with answerHome, override single paths with answer or fail,
 * run fetch through runTask, then look at the recorded requests and the returned data. Overrides
 * must come after answerHome, as they take the place of its answer for that path. Readiness and
 * metrics are required, so their errors are thrown; when chart, returns, products or months are
 * offline, they only land in data.failed.
 */
#include "home/SalesScreenData.h"

#include "home/HomeFixtures.h"
#include "kit/DecodingError.h"
#include "kit/Error.h"
#include "session/SessionError.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::Literals::StringLiterals;
using Part = SalesScreenData::Part;

namespace {

// Keeps order and repeats, so comparing the result also catches a read made twice or out of turn.
QStringList paths(const FakeAPI &api)
{
    QStringList result;
    for (const auto &request : api.requests)
        result.append(request.path);
    return result;
}

// An exception_ptr because that is the form FakeAPI::fail takes, to be raised when the path is
// read.
std::exception_ptr offline()
{
    return std::make_exception_ptr(URLError(URLError::Code::notConnectedToInternet));
}

} // namespace

TEST(SalesScreenDataTest, TrustedStoreReadsEveryPart)
{
    FakeAPI api;
    answerHome(api);
    const auto data = runTask(SalesScreenData::fetch(api, u"b1"_s, 7));

    EXPECT_EQ(paths(api),
              (QStringList{u"/brain/recovery/readiness"_s, u"/overview/metrics"_s, u"/overview/revenue-chart"_s,
                           u"/analytics/rto"_s, u"/products"_s, u"/analytics/rto/pnl"_s}));
    // The window counts both end dates: 3 March to 9 March is seven days. Metrics, chart and
    // returns must share it, or their figures would cover different days.
    const QueryItems window{
        {u"brand_id"_s, u"b1"_s}, {u"start_date"_s, u"2024-03-03"_s}, {u"end_date"_s, u"2024-03-09"_s}};
    EXPECT_EQ(api.requests[1].query, window);
    EXPECT_EQ(api.requests[2].query, window);
    EXPECT_EQ(api.requests[3].query, window);
    EXPECT_EQ(api.requests[4].query, (QueryItems{{u"brand_id"_s, u"b1"_s}, {u"per_page"_s, u"50"_s}}));
    EXPECT_EQ(api.requests[5].query, (QueryItems{{u"brand_id"_s, u"b1"_s}, {u"months"_s, u"6"_s}}));

    EXPECT_TRUE(data.failed.empty());
    EXPECT_TRUE(data.view.trusted);
    EXPECT_EQ(data.view.lead.label, u"Store sales \u00B7 last 7 days"_s);
    // ASSERT rather than EXPECT, since the next line dereferences the optional.
    ASSERT_TRUE(data.chart);
    EXPECT_TRUE(data.chart->salesAreAuthoritative);
    ASSERT_TRUE(data.view.returns);
    EXPECT_EQ(data.view.returns->byPayment.size(), 2);
    EXPECT_EQ(data.view.bestSellers.size(), 5);
    EXPECT_EQ(data.view.months.size(), 4);
    EXPECT_EQ(data.sources.size(), 3);
}

TEST(SalesScreenDataTest, UntrustedStoreStopsAfterTheMetrics)
{
    // Two ways to be untrusted: the meta has no commerce entry, or a shop is connected but
    // revenue_source says meta.
    for (const char *metrics :
         {R"({"data":{"revenue":{"value":9}},"meta":{"brand_id":"b1"}})",
          R"({"data":{"revenue":{"value":9}},"meta":{"brand_id":"b1","commerce":{"source":"shopify",
                                    "connected":true},"revenue_source":"meta"}})"}) {
        FakeAPI api;
        answerHome(api);
        api.answer(u"/overview/metrics"_s, metrics);
        const auto data = runTask(SalesScreenData::fetch(api, u"b1"_s, 1));
        // The two requests are readiness and metrics. Parts skipped after them are not failures,
        // so failed stays empty although chart has no value.
        EXPECT_EQ(api.requests.size(), 2) << metrics;
        EXPECT_FALSE(data.view.trusted);
        EXPECT_EQ(data.view.lead.label, u"Store sales \u00B7 today so far"_s);
        EXPECT_EQ(data.chart, std::nullopt);
        EXPECT_TRUE(data.failed.empty());
        EXPECT_EQ(data.sources.size(), 3);
    }
}

TEST(SalesScreenDataTest, RequiredReadsFailTheLoad)
{
    // Metrics must name the business asked for: the first body has no brand_id, the second says b9
    // where b1 was requested.
    for (const char *metrics : {R"({"data":{},"meta":{"commerce":{}}})", R"({"data":{},"meta":{"brand_id":"b9"}})"}) {
        FakeAPI api;
        answerHome(api);
        api.answer(u"/overview/metrics"_s, metrics);
        try {
            runTask(SalesScreenData::fetch(api, u"b1"_s, 7));
            // Reached only when fetch returns normally; without it a missing throw would pass
            // unnoticed.
            ADD_FAILURE() << metrics;
        } catch (const URLError &error) {
            EXPECT_EQ(error.code(), URLError::Code::badServerResponse);
        }
    }
    FakeAPI api;
    answerHome(api);
    // Here brand_id is right but data is absent, which gives a decoding error instead of a bad
    // server response.
    api.answer(u"/overview/metrics"_s, R"({"meta":{"brand_id":"b1"}})");
    EXPECT_THROW(runTask(SalesScreenData::fetch(api, u"b1"_s, 7)), DecodingError);
    api.fail(u"/overview/metrics"_s, std::make_exception_ptr(SessionError::signedOut()));
    EXPECT_THROW(runTask(SalesScreenData::fetch(api, u"b1"_s, 7)), SessionError);
    // Metrics still fail with SessionError here, so a URLError shows that the readiness failure is
    // the one that surfaces.
    api.fail(u"/brain/recovery/readiness"_s, offline());
    EXPECT_THROW(runTask(SalesScreenData::fetch(api, u"b1"_s, 7)), URLError);
}

TEST(SalesScreenDataTest, OptionalPartsFailAlone)
{
    FakeAPI api;
    answerHome(api);
    api.fail(u"/overview/revenue-chart"_s, offline());
    auto data = runTask(SalesScreenData::fetch(api, u"b1"_s, 7));
    EXPECT_EQ(data.failed, std::set<Part>{Part::chart});
    EXPECT_EQ(data.chart, std::nullopt);
    EXPECT_TRUE(data.view.returns.has_value());

    // The chart is still offline from above, so all four optional parts fail in the next load,
    // while the tiles stay.
    api.fail(u"/analytics/rto"_s, offline());
    api.fail(u"/products"_s, offline());
    api.fail(u"/analytics/rto/pnl"_s, offline());
    data = runTask(SalesScreenData::fetch(api, u"b1"_s, 7));
    EXPECT_EQ(data.failed, (std::set<Part>{Part::chart, Part::returns, Part::products, Part::months}));
    EXPECT_EQ(data.view.tiles.size(), 4);
    EXPECT_EQ(data.view.returns, std::nullopt);

    // A cancelled part is no failed part: the whole load ends.
    for (const QString &path : {u"/overview/revenue-chart"_s, u"/products"_s}) {
        api.fail(path, std::make_exception_ptr(CancelledError()));
        EXPECT_THROW(runTask(SalesScreenData::fetch(api, u"b1"_s, 7)), CancelledError) << path.toStdString();
        // Back to offline, or the chart's cancellation would end the second round too and hide
        // whether products can do so alone.
        api.fail(path, offline());
    }

    // Another business's chart fails; another business's returns or a body that is not
    // JSON only empties the part.
    FakeAPI other;
    answerHome(other);
    other.answer(u"/overview/revenue-chart"_s, R"({"data":[],"meta":{"brand_id":"b2"}})");
    other.answer(u"/analytics/rto"_s, R"({"data":{"brand_id":"b2","overview":{"rto_rate":1,"total_orders":2}}})");
    other.answer(u"/products"_s, "not json");
    other.answer(u"/analytics/rto/pnl"_s, R"({"meta":{"brand_id":"b2"},"data":[]})");
    data = runTask(SalesScreenData::fetch(other, u"b1"_s, 7));
    EXPECT_EQ(data.failed, std::set<Part>{Part::chart});
    EXPECT_EQ(data.view.returns, std::nullopt);
    EXPECT_TRUE(data.view.bestSellers.isEmpty());
    EXPECT_TRUE(data.view.months.isEmpty());
}
