/*
 * Checks the fetch behind the extra Ads panels: AI status, weekdays, audiences and whether changes
 * are allowed. A FakeAPI answers or fails by path and records the requests, runTask runs the fetch
 * to its end, and the tests compare the returned parts. Each panel has a value and a separate
 * failed flag, because a failed read and a readable answer with nothing to show are different
 * results, also in the log line. The StateLog passed in decides whether a state is logged again.
 */
#include "ads/AdsExtras.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include "AdsFixtures.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using kivo::test::FakeAPI;
using kivo::test::runTask;

namespace {

// Each call gets its own StateLog, so nothing remembered from one fetch reaches the next. The log
// has to live as long as the task, which holds because runTask returns the finished result.
AdsExtras fetch(FakeAPI &api)
{
    StateLog states;
    return runTask(AdsExtras::fetch(api, test::adsBrand, states));
}

// Kept outside the tests because a Qt message handler is a plain function and cannot capture a
// local list.
QStringList loggedLines;

// Takes any message, whatever its category, so while it is installed nothing else may log or the
// exact comparison fails.
void keepLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    loggedLines << message;
}

std::exception_ptr serverError()
{
    return std::make_exception_ptr(SessionError::http(500));
}

} // namespace

TEST(AdsExtrasTest, ReadsTheFourPartsInOrderWithTheirQueries)
{
    FakeAPI api;
    test::answerAdsReads(api);
    const AdsExtras extras = fetch(api);

    // Stops the test before the indexes below if a read is missing.
    ASSERT_EQ(api.requests.size(), 4);
    const QueryItems brand{{u"brand_id"_s, test::adsBrand}};
    EXPECT_EQ(api.requests[0].path, u"/overview/ai-health"_s);
    EXPECT_EQ(api.requests[0].query, brand);
    EXPECT_EQ(api.requests[1].path, u"/overview/day-of-week"_s);
    EXPECT_EQ(api.requests[1].query, (QueryItems{{u"brand_id"_s, test::adsBrand}, {u"days"_s, u"30"_s}}));
    EXPECT_EQ(api.requests[2].path, u"/overview/top-interests"_s);
    EXPECT_EQ(api.requests[2].query,
              (QueryItems{{u"brand_id"_s, test::adsBrand}, {u"days"_s, u"90"_s}, {u"limit"_s, u"5"_s}}));
    EXPECT_EQ(api.requests[3].path, u"/connect/status"_s);
    // This read carries no business id, since its answer is about the service as a whole.
    EXPECT_TRUE(api.requests[3].query.isEmpty());

    ASSERT_TRUE(extras.aiHealth);
    EXPECT_EQ(extras.aiHealth->pending, u"3 changes wait for your OK"_s);
    ASSERT_TRUE(extras.weekdays);
    EXPECT_EQ(extras.weekdays->title, u"Thursday returns the most: 3.5×"_s);
    ASSERT_TRUE(extras.audiences);
    EXPECT_EQ(extras.audiences->size(), 4);
    EXPECT_FALSE(extras.aiHealthFailed || extras.weekdaysFailed || extras.audiencesFailed);
    EXPECT_TRUE(extras.changesEnabled);
    EXPECT_EQ(extras.logLine(), u"ads extras: AI status shown, weekdays shown, audiences 4, changes on"_s);
}

TEST(AdsExtrasTest, EachOwnerLogsAStateOnceAndNoOtherOwnerHidesIt)
{
    FakeAPI api;
    test::answerAdsReads(api);
    // The filter rule and the handler belong to the whole process. The rule lets the info lines
    // through, and both are put back before the expectation so that later tests log as usual.
    QLoggingCategory::setFilterRules(u"com.pelorin.desktop.ads.info=true"_s);
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLine);
    StateLog first;
    StateLog second;
    // The first owner fetches the same state twice and logs it once. The second has seen nothing
    // yet and logs it again, which makes two equal lines, not one or three.
    runTask(AdsExtras::fetch(api, test::adsBrand, first));
    runTask(AdsExtras::fetch(api, test::adsBrand, first));
    runTask(AdsExtras::fetch(api, test::adsBrand, second));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    const QString line = u"ads extras: AI status shown, weekdays shown, audiences 4, changes on"_s;
    EXPECT_EQ(loggedLines, (QStringList{line, line}));
}

TEST(AdsExtrasTest, EveryReadFailingFailsEveryPanelButNeverTheFetch)
{
    FakeAPI api;
    // All four reads fail, yet each is still requested and the fetch returns normally. Changes
    // stay off when their status is unknown.
    for (const QString &path :
         {u"/overview/ai-health"_s, u"/overview/day-of-week"_s, u"/overview/top-interests"_s, u"/connect/status"_s})
        api.fail(path, std::make_exception_ptr(SessionError::notReady()));
    const AdsExtras extras = fetch(api);
    EXPECT_EQ(api.requests.size(), 4);
    EXPECT_FALSE(extras.aiHealth || extras.weekdays || extras.audiences);
    EXPECT_TRUE(extras.aiHealthFailed && extras.weekdaysFailed && extras.audiencesFailed);
    EXPECT_FALSE(extras.changesEnabled);
    EXPECT_EQ(extras.logLine(), u"ads extras: AI status failed, weekdays failed, audiences failed, changes off"_s);
}

TEST(AdsExtrasTest, AnotherBusinessOrNoJSONCountsAsFailedWhileAnUnusableBodyDoesNot)
{
    FakeAPI api;
    // An answer naming another business and a body that is not JSON both count as failed. An empty
    // list of interests is a good answer with no rows.
    api.answer(u"/overview/ai-health"_s, R"({"meta":{"brand_id":"other"},"data":{"executionMode":"autopilot"}})");
    api.answer(u"/overview/day-of-week"_s, "not json");
    api.answer(u"/overview/top-interests"_s, R"({"data":[]})");
    api.fail(u"/connect/status"_s, serverError());
    AdsExtras extras = fetch(api);
    EXPECT_TRUE(extras.aiHealthFailed);
    EXPECT_FALSE(extras.aiHealth);
    EXPECT_TRUE(extras.weekdaysFailed);
    EXPECT_FALSE(extras.audiencesFailed);
    // Compares with a present but empty list, so an absent value would not pass.
    EXPECT_EQ(extras.audiences, QList<AudienceRow>());
    EXPECT_EQ(extras.logLine(), u"ads extras: AI status failed, weekdays failed, audiences 0, changes off"_s);

    // The body parses, but its data is a list where an object is needed. That gives neither a
    // value nor a failure, and the log says "none". The empty weekday list gives a value marked
    // empty, logged as "no spend". The other two paths keep their earlier setup.
    api.answer(u"/overview/ai-health"_s, R"({"data":[1,2]})");
    api.answer(u"/overview/day-of-week"_s, R"({"data":[]})");
    extras = fetch(api);
    EXPECT_FALSE(extras.aiHealthFailed);
    EXPECT_FALSE(extras.aiHealth);
    EXPECT_FALSE(extras.weekdaysFailed);
    EXPECT_TRUE(extras.weekdays && extras.weekdays->empty);
    EXPECT_EQ(extras.logLine(), u"ads extras: AI status none, weekdays no spend, audiences 0, changes off"_s);
}

TEST(AdsExtrasTest, ChangesNeedTheBooleanTrue)
{
    // Only the JSON boolean true turns changes on, not "true" or 1. The flag may sit under "data"
    // or at the top level, but once "data" is there, even as null, the top level is not looked at.
    const struct
    {
        const char *body;
        bool enabled;
    } cases[] = {
        {R"({"data":{"ad_changes_enabled":true}})", true},
        {R"({"ad_changes_enabled":true})", true},
        {R"({"data":{"ad_changes_enabled":"true"}})", false},
        {R"({"data":{"ad_changes_enabled":1}})", false},
        {R"({"data":null,"ad_changes_enabled":true})", false},
        {R"({"data":{}})", false},
        {"true", false},
        {"{", false},
        // The status is the service's, not the business's: no brand check.
        {R"({"meta":{"brand_id":"other"},"data":{"ad_changes_enabled":true}})", true},
    };
    // The other reads succeed each time, so the status body alone decides the result.
    for (const auto &c : cases) {
        FakeAPI api;
        test::answerAdsReads(api);
        api.answer(u"/connect/status"_s, c.body);
        EXPECT_EQ(fetch(api).changesEnabled, c.enabled) << c.body;
    }
}
