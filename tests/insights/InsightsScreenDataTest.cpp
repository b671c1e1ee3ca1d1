/*
 * Runs the insights load against a scripted API and checks which reads it makes, in what order,
 * and what the screen data holds when a read fails, is cancelled or answers for another business.
 * A test starts from a backend with five good answers, replaces the ones it cares about, then
 * fetches and looks at the result and often at the recorded requests. Replacements have to be in
 * place before the fetch.
 */
#include "insights/InsightsScreenData.h"

#include "kit/Error.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/Fixture.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

QByteArray fixture(const QString &name)
{
    return test::fixture(u"insights"_s, name);
}

// Keeps the order of the requests, so a comparison fails on a reordered read as well as on a
// missing one.
QStringList paths(const test::FakeAPI &api)
{
    QStringList list;
    for (const auto &request : api.requests)
        list.append(request.path);
    return list;
}

// Good answers for the five reads of brand b1. A later answer() or fail() on the same path takes
// over from the one set here, so a test states just its own difference.
struct Backend
{
    test::FakeAPI api;

    Backend()
    {
        api.answer(u"/billing/entitlement"_s, R"({"data":{"plan":{"id":"pro"}}})");
        api.answer(u"/brain/recovery/readiness"_s, fixture(u"readiness.json"_s));
        api.answer(u"/brain/recovery/latest"_s, fixture(u"latest.json"_s));
        api.answer(u"/brain/recovery/operating"_s, fixture(u"operating.json"_s));
        api.answer(u"/brain/recovery/history"_s, fixture(u"history.json"_s));
    }

    // An exception thrown inside the load comes out of runTask, which is what lets the tests put
    // EXPECT_THROW around this call.
    InsightsScreenData fetch() { return test::runTask(InsightsScreenData::fetch(api, u"b1"_s)); }
};

TEST(InsightsScreenDataTest, FullLoad)
{
    Backend backend;
    const auto data = backend.fetch();
    EXPECT_EQ(paths(backend.api),
              (QStringList{u"/billing/entitlement"_s, u"/brain/recovery/readiness"_s, u"/brain/recovery/latest"_s,
                           u"/brain/recovery/operating"_s, u"/brain/recovery/history"_s}));
    EXPECT_EQ(backend.api.requests.last().query, (QueryItems{{u"brand_id"_s, u"b1"_s}, {u"limit"_s, u"20"_s}}));
    EXPECT_EQ(data.view.state, InsightsDisplay::State::report);
    EXPECT_EQ(data.reportDate, u"4 Mar, 5:06 pm"_s);
    EXPECT_EQ(data.timeZone, u"Asia/Kolkata"_s);
    EXPECT_EQ(data.sources.size(), 2);
    EXPECT_EQ(data.view.pendingCount, 1);
    EXPECT_EQ(data.view.report->suggestions[0].proposal->version, 3);
    ASSERT_TRUE(data.history);
    EXPECT_EQ(data.history->size(), 3);
    EXPECT_FALSE(data.historyFailed);
    EXPECT_FALSE(data.operatingFailed);
}

TEST(InsightsScreenDataTest, OnlyTheLatestReadFailsTheLoad)
{
    Backend backend;
    backend.api.fail(u"/brain/recovery/latest"_s, std::make_exception_ptr(SessionError::http(500)));
    EXPECT_THROW(backend.fetch(), SessionError);
    // Entitlement, readiness and latest were asked for; the error from the third read keeps
    // operating and history from being requested.
    EXPECT_EQ(backend.api.requests.size(), 3);

    // A fresh backend, since the first one still fails the latest read. Here the other four reads
    // fail and the load must still return.
    Backend partial;
    const auto failure = std::make_exception_ptr(SessionError::http(502));
    partial.api.fail(u"/billing/entitlement"_s, failure);
    partial.api.fail(u"/brain/recovery/readiness"_s, failure);
    partial.api.fail(u"/brain/recovery/operating"_s, failure);
    partial.api.fail(u"/brain/recovery/history"_s, failure);
    const auto data = partial.fetch();
    // The latest answer alone is enough for the report state. What the other reads would add falls
    // back to empty values, and the two flags tell a failure from having nothing to show.
    EXPECT_EQ(data.view.state, InsightsDisplay::State::report);
    EXPECT_TRUE(data.operatingFailed);
    EXPECT_EQ(data.view.pendingCount, 0);
    EXPECT_TRUE(data.view.drafts.isEmpty());
    EXPECT_TRUE(data.sources.isEmpty());
    EXPECT_EQ(data.timeZone, std::nullopt);
    EXPECT_EQ(data.history, std::nullopt);
    EXPECT_TRUE(data.historyFailed);
}

TEST(InsightsScreenDataTest, ACancelledOptionalReadEndsTheLoad)
{
    for (const QString &path : {u"/billing/entitlement"_s, u"/brain/recovery/readiness"_s,
                                u"/brain/recovery/operating"_s, u"/brain/recovery/history"_s}) {
        Backend backend;
        // A SessionError on these same paths is absorbed, but a cancellation has to reach the
        // caller, or an abandoned load would come back as half-filled data.
        backend.api.fail(path, std::make_exception_ptr(CancelledError()));
        EXPECT_THROW(backend.fetch(), CancelledError) << path.toStdString();
    }
}

TEST(InsightsScreenDataTest, AnswersOfOtherBusinessesAndUnusableAnswers)
{
    Backend backend;
    // The plan names another business: the plan is unknown, so no upgrade state.
    backend.api.answer(u"/billing/entitlement"_s, R"({"data":{"brand_id":"b2","plan":{"id":"free_v1"}}})");
    backend.api.answer(u"/brain/recovery/latest"_s, R"({"data":{"status":"running"}})");
    // A body that is not JSON counts as an answer without content, not as a failed read, so
    // operatingFailed stays false.
    backend.api.answer(u"/brain/recovery/operating"_s, "not json");
    // For b1 this empty list would be a valid, empty history. Because meta names b2 it is refused,
    // and history becomes nullopt with historyFailed set.
    backend.api.answer(u"/brain/recovery/history"_s, R"({"meta":{"brand_id":"b2"},"data":[]})");
    const auto data = backend.fetch();
    EXPECT_EQ(data.view.state, InsightsDisplay::State::waiting);
    EXPECT_FALSE(data.operatingFailed);
    EXPECT_TRUE(data.view.drafts.isEmpty());
    EXPECT_EQ(data.reportDate, std::nullopt);
    EXPECT_EQ(data.history, std::nullopt);
    EXPECT_TRUE(data.historyFailed);
}

TEST(InsightsScreenDataTest, FreePlanMakesNoHistoryRead)
{
    Backend backend;
    // The same plan id as in the test above, but brand_id now matches b1, so the plan counts and
    // leads to the upgrade state.
    backend.api.answer(u"/billing/entitlement"_s, R"({"data":{"brand_id":"b1","plan":{"id":"free_v1"}}})");
    backend.api.answer(u"/brain/recovery/latest"_s, R"({"data":null})");
    const auto data = backend.fetch();
    EXPECT_EQ(data.view.state, InsightsDisplay::State::upgrade);
    EXPECT_EQ(backend.api.requests.size(), 4);
    // An empty list and not nullopt: a read that was skipped must not look like one that failed.
    EXPECT_EQ(data.history, QList<ReportHistory::Item>());
    EXPECT_FALSE(data.historyFailed);
}

TEST(InsightsScreenDataTest, ReportHeadingWithoutADate)
{
    InsightsScreenData data;
    EXPECT_EQ(data.reportHeading(), u"Latest AI report · date not recorded"_s);
    data.reportDate = u"4 Mar, 5:06 pm"_s;
    EXPECT_EQ(data.reportHeading(), u"Latest AI report · 4 Mar, 5:06 pm"_s);
}

} // namespace
