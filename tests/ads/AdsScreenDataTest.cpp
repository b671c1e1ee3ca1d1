/*
 * Checks the fetch that fills the whole Ads screen. The readiness read comes first and settles the
 * business, its currency and the server's day; the Meta and Google reads follow, then the campaign
 * statuses and the extra panels. The tests differ in which read fails: readiness or both platforms
 * together stop the load, while one platform or the statuses only leave something out. Requests
 * are recorded in order, so the tests can also see where a load stopped.
 */
#include "ads/AdsScreenData.h"
#include "metrics/ReportContextError.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include "AdsFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using kivo::test::FakeAPI;
using kivo::test::runTask;

namespace {

// Lists the requested paths in order. Since reads are recorded even when they fail, a short list
// shows where the fetch gave up.
QStringList paths(const FakeAPI &api)
{
    QStringList list;
    for (const auto &request : api.requests)
        list << request.path;
    return list;
}

QStringList names(const QList<AdRow> &rows)
{
    QStringList list;
    for (const AdRow &row : rows)
        list << row.name;
    return list;
}

class AdsScreenDataTest : public ::testing::Test
{
protected:
    // Every test starts with all reads answered, so its body needs to set up only what differs.
    AdsScreenDataTest() { test::answerAdsReads(api); }

    // Repeated calls in one test share the api, so requests add up; the indexes 0 to 7 belong to
    // the first fetch.
    AdsScreenData fetch(int days = 7) { return runTask(AdsScreenData::fetch(api, test::adsBrand, days, states)); }

    FakeAPI api;
    StateLog states;
};

} // namespace

TEST_F(AdsScreenDataTest, LoadsTheWholeScreenInOrder)
{
    const AdsScreenData data = fetch();
    EXPECT_EQ(paths(api), (QStringList{u"/brain/recovery/readiness"_s, u"/facebook/overview"_s, u"/google/overview"_s,
                                       u"/campaigns"_s, u"/overview/ai-health"_s, u"/overview/day-of-week"_s,
                                       u"/overview/top-interests"_s, u"/connect/status"_s}));
    // With the server's clock at 10 June, seven days end on the last full day, 9 June, and start
    // on 3 June. Both platforms must be asked for the same window.
    const QueryItems window{
        {u"brand_id"_s, test::adsBrand}, {u"from_date"_s, u"2024-06-03"_s}, {u"to_date"_s, u"2024-06-09"_s}};
    EXPECT_EQ(api.requests[1].query, window);
    EXPECT_EQ(api.requests[2].query, window);
    // The status read has no dates, as it does not depend on the chosen period.
    EXPECT_EQ(api.requests[3].query, (QueryItems{{u"brand_id"_s, test::adsBrand}}));

    EXPECT_EQ(data.currency, u"INR"_s);
    EXPECT_EQ(data.periodText, u"last 7 days"_s);
    EXPECT_FALSE(data.metaFailed);
    EXPECT_FALSE(data.googleFailed);
    EXPECT_EQ(data.sources.size(), 3);
    EXPECT_TRUE(data.extras.changesEnabled);

    // Rows of both platforms are mixed and sorted by spend, so the indexes below follow this
    // order.
    EXPECT_EQ(names(data.view.rows), (QStringList{u"Summer Sale – Advantage+"_s, u"Performance Max – all products"_s,
                                                  u"Search – brand terms"_s, u"Retargeting – cart viewers"_s,
                                                  u"Prospecting – lookalike 1%"_s, u"Brand video views"_s}));
    const AdRow &summer = data.view.rows[0];
    EXPECT_EQ(summer.status, AdRow::Status::active);
    EXPECT_EQ(summer.dailyBudget, 2500);
    EXPECT_EQ(summer.verdict, AdRow::Verdict::winner);
    const AdRow &search = data.view.rows[2];
    EXPECT_EQ(search.id, u"20591234567"_s);
    EXPECT_EQ(search.orders, 24);
    EXPECT_EQ(search.verdict, AdRow::Verdict::winner);
    EXPECT_EQ(data.view.rows[1].verdict, AdRow::Verdict::wasting); // a return of 1.41
    EXPECT_EQ(data.view.rows[3].verdict, AdRow::Verdict::wasting); // a return of 0.71
    EXPECT_EQ(data.view.rows[4].verdict, AdRow::Verdict::wasting); // no orders
    EXPECT_EQ(data.view.rows[4].status, AdRow::Status::paused);
    EXPECT_EQ(data.view.rows[5].verdict, std::nullopt);
    // The amount is the spend of rows 1, 3 and 4, the three with the wasting verdict. Rows 0 and 2
    // are the two winners.
    EXPECT_EQ(data.view.headline, u"₹43,681 isn’t paying back"_s);
    EXPECT_EQ(data.view.sentence, u"3 of 6 campaigns have no orders or a return below break-even. 2 are winners."_s);
}

TEST_F(AdsScreenDataTest, PeriodTextFollowsTheWindow)
{
    // A single day means today, so the window starts on 10 June itself, while longer windows leave
    // the current day out.
    EXPECT_EQ(fetch(1).periodText, u"today so far"_s);
    EXPECT_EQ(api.requests[1].query.value(u"from_date"_s), u"2024-06-10"_s);
    EXPECT_EQ(fetch(30).periodText, u"last 30 days"_s);
}

TEST_F(AdsScreenDataTest, OnePlatformFailingStillLoads)
{
    // Replaces the answer set by the fixture. The load goes on with Google alone, and the flag
    // records that Meta is missing.
    api.fail(u"/facebook/overview"_s, std::make_exception_ptr(SessionError::http(500)));
    AdsScreenData data = fetch();
    EXPECT_TRUE(data.metaFailed);
    EXPECT_FALSE(data.googleFailed);
    EXPECT_EQ(names(data.view.rows), (QStringList{u"Performance Max – all products"_s, u"Search – brand terms"_s}));

    // Answering the paths again takes back the failure of Meta, so that this time Google is the
    // only one to fail.
    test::answerAdsReads(api);
    api.fail(u"/google/overview"_s, std::make_exception_ptr(SessionError::http(503)));
    data = fetch();
    EXPECT_FALSE(data.metaFailed);
    EXPECT_TRUE(data.googleFailed);
    for (const AdRow &row : data.view.rows)
        EXPECT_EQ(row.platform, AdRow::Platform::meta);
}

TEST_F(AdsScreenDataTest, BothPlatformsFailingThrowsTheMetaError)
{
    api.fail(u"/facebook/overview"_s, std::make_exception_ptr(SessionError::http(500)));
    api.fail(u"/google/overview"_s, std::make_exception_ptr(SessionError::http(503)));
    try {
        // The two errors differ, 500 and 503, so the check below can tell that Meta's is the one
        // passed on. Reaching the line after this call means that nothing was thrown.
        fetch();
        ADD_FAILURE() << "loaded without campaigns";
    } catch (const SessionError &error) {
        EXPECT_EQ(error, SessionError::http(500));
    }
    // Google is still asked after Meta has failed, but once both have failed neither the statuses
    // nor the extra panels are read.
    EXPECT_EQ(paths(api),
              (QStringList{u"/brain/recovery/readiness"_s, u"/facebook/overview"_s, u"/google/overview"_s}));
}

TEST_F(AdsScreenDataTest, AnswersOfAnotherBusinessOrNotJSONAreEmptyNotFailed)
{
    // Here another business or a body that is not JSON leaves the platform empty without marking
    // it failed, unlike in the extra panels, where the same answers count as failures. The
    // campaign X must not appear.
    api.answer(u"/facebook/overview"_s,
               R"({"meta":{"brand_id":"other"},"data":{"campaigns":[{"name":"X","spend":9}]}})");
    api.answer(u"/google/overview"_s, "<html>");
    const AdsScreenData data = fetch();
    EXPECT_FALSE(data.metaFailed);
    EXPECT_FALSE(data.googleFailed);
    EXPECT_TRUE(data.view.rows.isEmpty());
    EXPECT_EQ(data.view.headline, u"No ad spend in this period"_s);
}

TEST_F(AdsScreenDataTest, AFailedStatusReadLeavesMetaRowsBare)
{
    // The statuses only add to the rows, so losing them does not stop the load. Status, budget and
    // frequency are then absent rather than 0.
    api.fail(u"/campaigns"_s, std::make_exception_ptr(SessionError::http(502)));
    const AdsScreenData data = fetch();
    for (const AdRow &row : data.view.rows) {
        EXPECT_EQ(row.status, std::nullopt);
        EXPECT_EQ(row.dailyBudget, std::nullopt);
        EXPECT_EQ(row.frequency, std::nullopt);
    }
}

TEST_F(AdsScreenDataTest, AnUnverifiedBusinessReadsNothingElse)
{
    // The answer names another business, so the fetch throws before it asks for any campaign data.
    api.answer(u"/brain/recovery/readiness"_s, R"({"data":{"brand_id":"other","timezone":"UTC"}})",
               QDateTime(QDate(2024, 6, 10), QTime(8, 0), Qt::UTC));
    EXPECT_THROW(fetch(), ReportContextError);
    EXPECT_EQ(paths(api), QStringList{u"/brain/recovery/readiness"_s});

    // A second api whose readiness read fails outright. The session's own error then comes through
    // and is not turned into a ReportContextError.
    FakeAPI offline;
    for (const QString &path : {u"/brain/recovery/readiness"_s})
        offline.fail(path, std::make_exception_ptr(SessionError::notReady()));
    EXPECT_THROW(runTask(AdsScreenData::fetch(offline, test::adsBrand, 7, states)), SessionError);
}
