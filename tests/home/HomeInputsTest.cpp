/*
 * Checks the chain of requests behind the Home screen, from the fake API through HomeInputs::fetch
 * to the snapshot that HomeLoader builds. Readiness comes first, since it supplies the business
 * context and the server time for the date window, and the metrics follow. A failure in either
 * ends the fetch, while the later reads may fail and leave their part empty. Cancellation is the
 * exception and always gets through.
 */
#include "home/HomeInputs.h"
#include "home/HomeLoader.h"

#include "home/HomeFixtures.h"
#include "kit/DecodingError.h"
#include "kit/Error.h"
#include "metrics/ReportContextError.h"
#include "session/SessionError.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fake API records its requests in the order they were made, so comparing this list checks
// order as well as content.
QStringList paths(const FakeAPI &api)
{
    QStringList result;
    for (const auto &request : api.requests)
        result.append(request.path);
    return result;
}

// Passes only when the fetch throws the named type. Any other exception leaves the helper and
// fails the test that called it.
template<typename Error>
void expectFailure(FakeAPI &api, int days = 7)
{
    try {
        runTask(HomeInputs::fetch(api, u"b1"_s, days));
        ADD_FAILURE() << "the fetch succeeded";
    } catch (const Error &) {
    }
}

} // namespace

TEST(HomeInputsTest, ReadsEverythingInOrder)
{
    FakeAPI api;
    answerHome(api);
    const auto inputs = runTask(HomeInputs::fetch(api, u"b1"_s, 7));

    // The metrics path appears twice, as the second and the seventh request, the latter after the
    // goals. The indexes used below count on this order.
    EXPECT_EQ(paths(api), (QStringList{u"/brain/recovery/readiness"_s, u"/overview/metrics"_s,
                                       u"/overview/revenue-chart"_s, u"/google/overview"_s, u"/campaigns"_s,
                                       u"/goals"_s, u"/overview/metrics"_s, u"/storefront"_s}));
    // It is 10 March in Kolkata at the server time, and the window holds seven complete days, so
    // it ends on the 9th and starts on the 3rd.
    const QueryItems window{
        {u"brand_id"_s, u"b1"_s}, {u"start_date"_s, u"2024-03-03"_s}, {u"end_date"_s, u"2024-03-09"_s}};
    EXPECT_EQ(api.requests[0].query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    EXPECT_EQ(api.requests[1].query, window);
    EXPECT_EQ(api.requests[2].query, window);
    // The same two dates, but this path names them from_date and to_date.
    EXPECT_EQ(
        api.requests[3].query,
        (QueryItems{{u"brand_id"_s, u"b1"_s}, {u"from_date"_s, u"2024-03-03"_s}, {u"to_date"_s, u"2024-03-09"_s}}));
    // Campaigns and storefront are asked for by business alone, without a window.
    EXPECT_EQ(api.requests[4].query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    EXPECT_EQ(api.requests[7].query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));

    EXPECT_EQ(inputs.context.currency, u"INR"_s);
    EXPECT_EQ(inputs.window.days, 7);
    EXPECT_EQ(inputs.sources.size(), 3);
    ASSERT_TRUE(inputs.chart);
    EXPECT_EQ(inputs.chart->points.size(), 7);
    EXPECT_EQ(inputs.google, (GoogleSummary{5000, 2.5}));
    ASSERT_TRUE(inputs.campaigns);
    EXPECT_EQ(inputs.campaigns->size(), 3);
    ASSERT_TRUE(inputs.goals);
    EXPECT_TRUE(inputs.goals->month.has_value());
    ASSERT_TRUE(inputs.storefront);
    EXPECT_TRUE(inputs.storefront->isObject());
}

TEST(HomeInputsTest, RequiredStepsFailTheFetch)
{
    {
        FakeAPI api;
        answerHome(api);
        api.fail(u"/brain/recovery/readiness"_s, std::make_exception_ptr(SessionError::notReady()));
        expectFailure<SessionError>(api);
        // Nothing else is requested once readiness has failed.
        EXPECT_EQ(api.requests.size(), 1);
    }
    {
        FakeAPI api;
        answerHome(api);
        // The server time is valid here, so the refusal comes from the answer naming "b2" when
        // "b1" was asked for.
        api.answer(u"/brain/recovery/readiness"_s, R"({"data":{"brand_id":"b2","timezone":"UTC"}})", homeServerTime());
        expectFailure<ReportContextError>(api);
    }
    {
        FakeAPI api;
        answerHome(api);
        // A period of 14 days is refused even with good answers; the tests load 1, 7 and 30.
        expectFailure<ReportContextError>(api, 14);
        // Replaces the earlier answer with the same body but no server time, which leaves no day
        // to count back from.
        api.answer(u"/brain/recovery/readiness"_s, homeFixture(u"readiness.json"_s));
        expectFailure<ReportContextError>(api);
    }
    // Metrics that do not name the business, complete or not, are refused.
    for (const char *body :
         {R"({"data":{"spend":{"value":1}},"meta":{}})", R"({"data":{"spend":{"value":1}},"meta":{"brand_id":"b2"}})",
          R"({"data":{"spend":{"value":1}}})"}) {
        FakeAPI api;
        answerHome(api);
        api.answer(u"/overview/metrics"_s, body);
        // Written out instead of using expectFailure because the error code matters too, not just
        // the type.
        try {
            runTask(HomeInputs::fetch(api, u"b1"_s, 7));
            ADD_FAILURE() << body;
        } catch (const URLError &error) {
            EXPECT_EQ(error.code(), URLError::Code::badServerResponse) << body;
        }
        // Readiness and metrics were asked for, and the fetch stopped before the chart.
        EXPECT_EQ(api.requests.size(), 2) << body;
    }
    {
        FakeAPI api;
        answerHome(api);
        // The business matches this time, so the missing "data" is what fails, and with a decoding
        // error.
        api.answer(u"/overview/metrics"_s, R"({"meta":{"brand_id":"b1"}})");
        expectFailure<DecodingError>(api);
    }
}

TEST(HomeInputsTest, OptionalPartsAreLeftOut)
{
    FakeAPI api;
    answerHome(api);
    // Each optional part fails in its own way: a chart for another business, a Google summary
    // without its return, a campaign without a name, a timeout, and a body that isn't JSON. One
    // bad campaign row discards the whole list, not just that row.
    api.answer(u"/overview/revenue-chart"_s, R"({"data":[],"meta":{"brand_id":"b2"}})");
    api.answer(u"/google/overview"_s, R"({"data":{"kpis":{"spend":5000}}})");
    api.answer(u"/campaigns"_s, R"({"data":[{"name":"A","spend":1},{"spend":2}]})");
    api.fail(u"/goals"_s, std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    api.answer(u"/storefront"_s, "<html>");
    api.answer(u"/brain/recovery/readiness"_s, R"({"data":{"brand_id":"b1","timezone":"Asia/Kolkata"}})",
               homeServerTime());
    const auto inputs = runTask(HomeInputs::fetch(api, u"b1"_s, 1));
    // A period of one day is today itself, the 10th, unlike the longer window that ends the day
    // before.
    EXPECT_EQ(inputs.window.startDate, u"2024-03-10"_s);
    EXPECT_EQ(inputs.chart, std::nullopt);
    EXPECT_EQ(inputs.google, std::nullopt);
    EXPECT_EQ(inputs.campaigns, std::nullopt);
    EXPECT_FALSE(inputs.goals.has_value());
    EXPECT_EQ(inputs.storefront, std::nullopt);
    // This readiness answer has no sources, which gives an empty list and no error.
    EXPECT_TRUE(inputs.sources.isEmpty());

    api.fail(u"/storefront"_s, std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    api.answer(u"/campaigns"_s, R"({"data":[]})");
    const auto again = runTask(HomeInputs::fetch(api, u"b1"_s, 30));
    EXPECT_EQ(again.storefront, std::nullopt);
    // An empty list is a real answer and stays distinct from nullopt, which stands for a read that
    // failed.
    EXPECT_EQ(again.campaigns, QList<CampaignRecord>());
}

TEST(HomeInputsTest, ACancelledOptionalReadEndsTheFetch)
{
    // The same reads that may time out unnoticed must pass a cancellation on, or an abandoned load
    // would carry on and deliver a snapshot.
    for (const QString &path :
         {u"/overview/revenue-chart"_s, u"/google/overview"_s, u"/campaigns"_s, u"/goals"_s, u"/storefront"_s}) {
        FakeAPI api;
        answerHome(api);
        api.fail(path, std::make_exception_ptr(CancelledError()));
        EXPECT_THROW(runTask(HomeInputs::fetch(api, u"b1"_s, 7)), CancelledError) << path.toStdString();
    }
}

TEST(HomeInputsTest, LoaderBuildsTheSnapshotAndItsLogWords)
{
    FakeAPI api;
    StateLog states;
    answerHome(api);
    const auto snapshot = runTask(HomeLoader::load(api, u"b1"_s, 7, states));
    EXPECT_EQ(snapshot.headline.value, u"\u20B915,000"_s);
    EXPECT_EQ(snapshot.channels.size(), 3);
    EXPECT_EQ(snapshot.changes.size(), 3);
    EXPECT_TRUE(snapshot.showsSalesLine);
    ASSERT_TRUE(snapshot.goals);
    // The expected words are built from the snapshot's own counts; the number of lines is pinned
    // separately below.
    EXPECT_EQ(HomeLoader::goalsWord(snapshot),
              u"%1 lines, %2 off pace"_s.arg(snapshot.goals->lines.size()).arg(snapshot.goals->off));
    EXPECT_EQ(snapshot.goals->lines.size(), 3);
    EXPECT_EQ(HomeLoader::storeCheckWord(snapshot), u"9 rows, 3 problems"_s);

    // No goals set, and the watchdog has not looked yet.
    api.answer(u"/goals"_s, R"({"data":{"currency":"INR","today":"2024-03-10","storage_ready":true}})");
    api.answer(u"/storefront"_s, R"({"data":{"storage_ready":true,"check":null}})");
    const auto fresh = runTask(HomeLoader::load(api, u"b1"_s, 7, states));
    EXPECT_EQ(HomeLoader::goalsWord(fresh), u"invite"_s);
    EXPECT_EQ(HomeLoader::storeCheckWord(fresh), u"waiting for first check"_s);

    // A snapshot built without any load has neither goals nor a store check, and both words say
    // so.
    HomeSnapshot bare;
    EXPECT_EQ(HomeLoader::goalsWord(bare), u"hidden"_s);
    EXPECT_EQ(HomeLoader::storeCheckWord(bare), u"hidden"_s);
    bare.goals = GoalsPace::Card{GoalsPace::Card::Kind::monthFailed, 0, 0, {}, 0};
    EXPECT_EQ(HomeLoader::goalsWord(bare), u"month failed"_s);
}
