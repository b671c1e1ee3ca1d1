/*
 * Drives the ledger store against a fake API and a manual clock, checking the requests it sends
 * and the state it keeps. A load reads readiness, overview, cross-check and decisions in that
 * order, because readiness gives today's date and the overview gives the first day that the later
 * queries use. Range changes, filters and paging repeat only the later part of that chain. Holding
 * a path freezes a read midway, which shows the state during a load and what happens when a newer
 * operation overtakes it.
 */
#include "ledger/BrainStore.h"

#include "LedgerFixtures.h"
#include "kit/Error.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::BrainLedger;
using kivo::test::FakeAPI;
using kivo::test::ledgerFixture;
using kivo::test::runTask;

namespace {

const QString readiness = u"/brain/recovery/readiness"_s;
const QString overviewPath = u"/brain/ledger/overview"_s;
const QString crossCheckPath = u"/brain/ledger/crosscheck"_s;
const QString decisionsPath = u"/brain/ledger/decisions"_s;

// Builds the transport failure that the tests hand to the fake API, as opposed to an answer that
// arrives but cannot be read.
std::exception_ptr timedOut()
{
    return std::make_exception_ptr(URLError(URLError::Code::timedOut));
}

// Times are in UTC, so a business zone can move the date: 20:00 UTC is 01:30 the next day in
// Kolkata.
QDateTime at(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

class BrainStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In Kolkata it is already the 10th.
        api.answer(readiness, ledgerFixture(u"readiness.json"_s), at(2025, 3, 9, 20));
        api.answer(overviewPath, ledgerFixture(u"overview.json"_s));
        api.answer(crossCheckPath, ledgerFixture(u"crosscheck.json"_s));
        api.answer(decisionsPath, ledgerFixture(u"decisions.json"_s));
    }

    // Runs a whole load and then forgets its requests, so that indexes and path lists in a test
    // cover only what follows. Tests that inspect the load's own requests call load directly.
    void loadFully(const QString &brandID = u"brand-1"_s)
    {
        runTask(store.load(brandID));
        api.requests.clear();
    }

    // The store is built from the API and the clock, so both must be declared before it; they are
    // then also destroyed after it.
    FakeAPI api;
    test::ManualClock clock{at(2025, 3, 9, 9)};
    BrainStore store{api, clock};
};

} // namespace

TEST_F(BrainStoreTest, StartsEmptyWithTheDefaultsAndTodayInUtc)
{
    EXPECT_EQ(store.brandID(), std::nullopt);
    EXPECT_EQ(store.range(), Range::all);
    EXPECT_EQ(store.filters(), (Filters{u""_s, u"changes"_s, u""_s}));
    EXPECT_EQ(store.shown(), 25);
    // Before a load no business zone is known, so today is the clock's date in UTC.
    EXPECT_EQ(store.today(), u"2025-03-09"_s);
    EXPECT_FALSE(store.loading());
    EXPECT_EQ(store.updatedAt(), std::nullopt);
}

TEST_F(BrainStoreTest, LoadReadsFourAnswersInOrderWithTheirQueries)
{
    int changes = 0;
    QObject::connect(&store, &BrainStore::changed, [&] { ++changes; });
    runTask(store.load(u"brand-1"_s));

    // Stops the test on a wrong list, since the checks below index into the requests.
    ASSERT_EQ(api.paths(), (QStringList{readiness, overviewPath, crossCheckPath, decisionsPath}));
    EXPECT_EQ(api.requests[0].query, (QueryItems{{u"brand_id"_s, u"brand-1"_s}}));
    // For the full range the overview is asked without dates; its answer supplies the first day
    // for the two requests after it.
    EXPECT_EQ(api.requests[1].query, (QueryItems{{u"brand_id"_s, u"brand-1"_s}}));
    // Every call: from the first call, up to the business's own today.
    EXPECT_EQ(api.requests[2].query,
              (QueryItems{{u"brand_id"_s, u"brand-1"_s}, {u"from"_s, u"2024-06-01"_s}, {u"to"_s, u"2025-03-10"_s}}));
    // The default filters send only the action. The empty outcome and search are left out instead
    // of being sent as blank values.
    EXPECT_EQ(api.requests[3].query, (QueryItems{{u"brand_id"_s, u"brand-1"_s},
                                                 {u"from"_s, u"2024-06-01"_s},
                                                 {u"to"_s, u"2025-03-10"_s},
                                                 {u"offset"_s, u"0"_s},
                                                 {u"limit"_s, u"25"_s},
                                                 {u"action"_s, u"changes"_s}}));

    EXPECT_EQ(store.brandID(), u"brand-1"_s);
    EXPECT_EQ(store.currency(), u"INR"_s);
    EXPECT_EQ(store.today(), u"2025-03-10"_s);
    ASSERT_TRUE(store.overview() && store.overview()->value());
    EXPECT_EQ(store.overview()->value()->calls, 1500);
    ASSERT_TRUE(store.crossCheck());
    EXPECT_EQ(store.crossCheck()->followedCalls, 612);
    ASSERT_TRUE(store.page());
    EXPECT_EQ(store.page()->rows.size(), 4);
    EXPECT_FALSE(store.overviewFailed() || store.crossCheckFailed() || store.pageFailed());
    EXPECT_FALSE(store.loading());
    EXPECT_FALSE(store.logLoading());
    // The update time comes from the local clock, not from the server time that came with
    // readiness.
    EXPECT_EQ(store.updatedAt(), clock.now());
    EXPECT_GT(changes, 0);
    EXPECT_EQ(BrainStore::logSummary(store.overview(), store.page()), u"1500 calls, right 61%, log 4 rows"_s);
}

TEST_F(BrainStoreTest, CashWritesTheAbsoluteAmountInTheCurrencyHeldWhenRead)
{
    // Taken before the load, so it has no currency and keeps none afterwards: it still writes
    // 1,250 without a sign. Code that holds on to such a formatter must ask for a new one once the
    // currency is known.
    const Cash before = store.cash();
    loadFully();
    EXPECT_EQ(before(-1250), u"1,250"_s);
    EXPECT_EQ(store.cash()(-1250), u"₹1,250"_s);
    // Rounds to whole units, and rupees use Indian grouping.
    EXPECT_EQ(store.cash()(1234567.4), u"₹12,34,567"_s);
}

TEST_F(BrainStoreTest, ReadinessSetsTodayInTheBusinessZone)
{
    // The server time is 20:00 UTC on 4 March, so only a valid Kolkata zone gives the 5th. A
    // missing or unknown zone falls back to UTC, and an empty currency is kept while a non-text
    // one is not. An answer naming another business is ignored. The clock stands at 9 March, so
    // the 4th shows that the server time counts even when the body is unreadable.
    const struct
    {
        QByteArray body;
        std::optional<QString> currency;
        QString today;
    } cases[] = {
        {R"({"data": {"currency": "INR", "timezone": "Asia/Kolkata"}})", u"INR"_s, u"2025-03-05"_s},
        {R"({"data": {"currency": ""}})", u""_s, u"2025-03-04"_s},
        {R"({"data": {"currency": 5, "timezone": "Mars/Olympus"}})", std::nullopt, u"2025-03-04"_s},
        {R"({"data": {"currency": "INR", "timezone": "Asia/Kolkata", "brand_id": "brand-2"}})", std::nullopt,
         u"2025-03-04"_s},
        {R"([1])", std::nullopt, u"2025-03-04"_s},
        {"not json", std::nullopt, u"2025-03-04"_s},
    };
    for (const auto &c : cases) {
        // Hides the fixture's API, as the store below hides its store, so each case starts with
        // nothing left from the one before.
        FakeAPI api;
        api.answer(readiness, c.body, at(2025, 3, 4, 20));
        BrainStore store(api, clock);
        runTask(store.load(u"brand-1"_s));
        EXPECT_EQ(store.currency(), c.currency) << c.body.toStdString();
        EXPECT_EQ(store.today(), c.today) << c.body.toStdString();
    }
}

TEST_F(BrainStoreTest, ReadinessWithoutServerTimeUsesTheLocalClock)
{
    api.answer(readiness, R"({"data": {"timezone": "Asia/Kolkata"}})");
    // With no server time the clock decides: 19:00 UTC plus 5:30 is 00:30 on 2 April in Kolkata.
    clock.setNow(at(2025, 4, 1, 19));
    loadFully();
    EXPECT_EQ(store.today(), u"2025-04-02"_s);
}

TEST_F(BrainStoreTest, FailedReadinessKeepsCurrencyAndToday)
{
    loadFully();
    api.fail(readiness, timedOut());
    // The clock moves to June, yet today stays 10 March, because a failed readiness read does not
    // fall back to the clock once a date is held.
    clock.setNow(at(2025, 6, 1, 12));
    loadFully();
    EXPECT_EQ(store.currency(), u"INR"_s);
    EXPECT_EQ(store.today(), u"2025-03-10"_s);
    runTask(store.setRange(Range::d7));
    EXPECT_EQ(api.requests[0].query.value(u"to"_s), u"2025-03-10"_s);
    // Seven days count both ends: 4 to 10 March.
    EXPECT_EQ(api.requests[0].query.value(u"from"_s), u"2025-03-04"_s);
}

TEST_F(BrainStoreTest, AnotherBusinessEmptiesTheStoreBeforeItsFirstRead)
{
    loadFully();
    runTask(store.setRange(Range::d30));
    runTask(store.setFilters({u"kept"_s, u"hold"_s, u"sale"_s}));
    runTask(store.showMore());
    api.requests.clear();
    // Stops the load at its first read, so the checks below see the store after it was emptied and
    // before an answer came.
    api.hold(readiness);

    auto load = store.load(u"brand-2"_s);
    EXPECT_EQ(store.brandID(), u"brand-2"_s);
    EXPECT_EQ(store.overview(), std::nullopt);
    EXPECT_EQ(store.crossCheck(), std::nullopt);
    EXPECT_EQ(store.page(), std::nullopt);
    EXPECT_EQ(store.currency(), std::nullopt);
    EXPECT_EQ(store.filters(), BrainStore::defaultFilters());
    EXPECT_EQ(store.shown(), 25);
    // The range is the one choice that carries over to another business; filters and row count
    // return to their defaults.
    EXPECT_EQ(store.range(), Range::d30);
    EXPECT_TRUE(store.loading());

    // The recorded answers name brand-1: for brand-2 they are no answers.
    api.release(readiness);
    EXPECT_FALSE(store.loading());
    EXPECT_TRUE(store.overviewFailed());
    EXPECT_EQ(store.overview(), std::nullopt);
    EXPECT_EQ(store.currency(), std::nullopt);
    // With no overview, new or kept, the full range has no first day, so the cross-check is not
    // asked for.
    EXPECT_FALSE(api.paths().contains(crossCheckPath));
}

TEST_F(BrainStoreTest, ReloadOfTheSameBusinessKeepsItsFiguresOnScreen)
{
    loadFully();
    runTask(store.setFilters({u"waiting"_s, u""_s, u""_s}));
    const auto overview = store.overview();
    const auto page = store.page();
    // Freezes the reload after readiness, while the earlier figures must still be there.
    api.hold(overviewPath);

    auto load = store.load(u"brand-1"_s);
    EXPECT_TRUE(store.loading());
    EXPECT_EQ(store.overview(), overview);
    EXPECT_EQ(store.page(), page);
    EXPECT_EQ(store.filters().what, u"waiting"_s);

    api.release(overviewPath);
    EXPECT_FALSE(store.loading());
}

TEST_F(BrainStoreTest, UnavailableOverviewEndsTheLoad)
{
    loadFully();
    api.answer(overviewPath, R"({"data": {"available": false, "reason": "no_calls_yet"}})");
    loadFully();
    ASSERT_TRUE(store.overview());
    EXPECT_EQ(store.overview()->reason(), Unavailable::noCallsYet);
    EXPECT_EQ(store.crossCheck(), std::nullopt);
    EXPECT_EQ(store.page(), std::nullopt);
    // An unavailable ledger is a valid answer and not a failure. It replaces the old overview and
    // takes the cross-check and the page with it.
    EXPECT_FALSE(store.overviewFailed());

    runTask(store.setRange(Range::d7));
    runTask(store.setFilters({u"kept"_s, u"hold"_s, u""_s}));
    runTask(store.showMore());
    // Only the range change asks again, since another range could have an answer; filters and more
    // rows have no log to read. The reply is unavailable again, so nothing follows the overview.
    EXPECT_EQ(api.paths(), (QStringList{overviewPath}));
    EXPECT_EQ(BrainStore::logSummary(store.overview(), store.page()), u"nothing learned yet"_s);
}

TEST_F(BrainStoreTest, FailedOverviewKeepsTheLastGoodOneAndStillReadsTheRest)
{
    loadFully();
    const auto overview = store.overview();
    // A failed request and an unreadable body must end the same way: flagged, with the old
    // overview kept.
    for (const bool unparsable : {false, true}) {
        if (unparsable)
            api.answer(overviewPath, "<html>");
        else
            api.fail(overviewPath, timedOut());
        loadFully();
        EXPECT_TRUE(store.overviewFailed());
        EXPECT_EQ(store.overview(), overview);
        EXPECT_TRUE(store.crossCheck());
        EXPECT_TRUE(store.page());
    }
    // Calls load directly because loadFully would clear the requests checked next. The first day
    // in them comes from the kept overview.
    runTask(store.load(u"brand-1"_s));
    EXPECT_EQ(api.paths(), (QStringList{readiness, overviewPath, crossCheckPath, decisionsPath}));
    EXPECT_EQ(api.requests[2].query.value(u"from"_s), u"2024-06-01"_s);
}

TEST_F(BrainStoreTest, FailedCrossCheckIsForgottenButAFailedPageIsKept)
{
    loadFully();
    const auto page = store.page();
    api.fail(crossCheckPath, timedOut());
    // For the log, unlike the overview, an unavailable answer counts as a failure, and the page
    // already held stays.
    api.answer(decisionsPath, R"({"data": {"available": false}})");
    loadFully();
    EXPECT_EQ(store.crossCheck(), std::nullopt);
    EXPECT_TRUE(store.crossCheckFailed());
    EXPECT_TRUE(store.pageFailed());
    EXPECT_EQ(store.page(), page);

    api.answer(crossCheckPath, ledgerFixture(u"crosscheck.json"_s));
    api.answer(decisionsPath, ledgerFixture(u"decisions.json"_s));
    loadFully();
    EXPECT_FALSE(store.crossCheckFailed());
    EXPECT_FALSE(store.pageFailed());
}

TEST_F(BrainStoreTest, FiltersAndMoreRowsReadOnlyTheLog)
{
    loadFully();
    runTask(store.showMore());
    EXPECT_EQ(store.shown(), 50);
    // Filters start the log again at 25 rows, dropping the 50 reached above. The search is trimmed
    // for the query only; the store keeps the text as typed, spaces included.
    runTask(store.setFilters({u"carried_out"_s, u"scale"_s, u"  sale "_s}));
    EXPECT_EQ(store.shown(), 25);
    EXPECT_EQ(api.paths(), (QStringList{decisionsPath, decisionsPath}));
    EXPECT_EQ(api.requests[0].query.value(u"limit"_s), u"50"_s);
    EXPECT_EQ(api.requests[1].query, (QueryItems{{u"brand_id"_s, u"brand-1"_s},
                                                 {u"from"_s, u"2024-06-01"_s},
                                                 {u"to"_s, u"2025-03-10"_s},
                                                 {u"offset"_s, u"0"_s},
                                                 {u"limit"_s, u"25"_s},
                                                 {u"what"_s, u"carried_out"_s},
                                                 {u"action"_s, u"scale"_s},
                                                 {u"q"_s, u"sale"_s}}));
    EXPECT_EQ(store.filters().search, u"  sale "_s);
}

TEST_F(BrainStoreTest, MoreRowsStopAt200)
{
    loadFully();
    // Each step adds 25 rows: 25 + 6 × 25 = 175. The seventh reaches the limit of 200, and an
    // eighth sends no request.
    for (int step = 0; step < 6; ++step)
        runTask(store.showMore());
    EXPECT_EQ(store.shown(), 175);
    runTask(store.showMore());
    EXPECT_EQ(store.shown(), 200);
    EXPECT_EQ(api.requests.last().query.value(u"limit"_s), u"200"_s);
    api.requests.clear();
    runTask(store.showMore());
    EXPECT_EQ(store.shown(), 200);
    EXPECT_TRUE(api.requests.isEmpty());
}

TEST_F(BrainStoreTest, RangeChangeReadsOverviewCheckAndLogAgain)
{
    loadFully();
    runTask(store.showMore());
    api.requests.clear();
    runTask(store.setRange(Range::d30));
    EXPECT_EQ(store.shown(), 25);
    EXPECT_EQ(api.paths(), (QStringList{overviewPath, crossCheckPath, decisionsPath}));
    // Thirty days including both ends: 20 days from 9 February plus 10 in March. With a bounded
    // range the overview is sent dates as well.
    const QueryItems dates{{u"brand_id"_s, u"brand-1"_s}, {u"from"_s, u"2025-02-09"_s}, {u"to"_s, u"2025-03-10"_s}};
    EXPECT_EQ(api.requests[0].query, dates);
    EXPECT_EQ(api.requests[1].query, dates);
    EXPECT_EQ(api.requests[2].query.value(u"from"_s), u"2025-02-09"_s);
    EXPECT_EQ(api.requests[2].query.value(u"limit"_s), u"25"_s);
}

TEST_F(BrainStoreTest, WithoutABusinessTheUserOperationsDoNothing)
{
    int changes = 0;
    // Counts signals to show that the calls below return without announcing a change as well as
    // without sending a request.
    QObject::connect(&store, &BrainStore::changed, [&] { ++changes; });
    runTask(store.setRange(Range::d7));
    runTask(store.setFilters({u"kept"_s, u"hold"_s, u"x"_s}));
    runTask(store.showMore());
    EXPECT_EQ(store.range(), Range::all);
    EXPECT_EQ(store.filters(), BrainStore::defaultFilters());
    EXPECT_EQ(store.shown(), 25);
    EXPECT_TRUE(api.requests.isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(BrainStoreTest, ARangeChangeOvertakesARunningLoad)
{
    api.hold(overviewPath);
    auto load = store.load(u"brand-1"_s);
    // Starts while the load waits for its overview, so two overview reads are pending and the
    // newer operation owns the result.
    auto change = store.setRange(Range::d7);
    EXPECT_EQ(api.waiting(overviewPath), 2);

    api.release(overviewPath);
    // Only the range change went on; the load wrote neither its time nor its end.
    EXPECT_EQ(api.paths(), (QStringList{readiness, overviewPath, overviewPath, crossCheckPath, decisionsPath}));
    // Index 3 is the cross-check, and its seven-day start shows that the range change sent it.
    EXPECT_EQ(api.requests[3].query.value(u"from"_s), u"2025-03-04"_s);
    EXPECT_TRUE(store.page());
    EXPECT_EQ(store.updatedAt(), std::nullopt);
    EXPECT_TRUE(store.loading());

    // A load that runs to its end settles what the overtaken one left open: the loading flag drops
    // and the time is set.
    runTask(store.load(u"brand-1"_s));
    EXPECT_FALSE(store.loading());
    EXPECT_TRUE(store.updatedAt());
}

TEST_F(BrainStoreTest, ClearDropsRunningReads)
{
    loadFully();
    // By this point the reload has its overview, so clearing must discard both finished and
    // pending results.
    api.hold(crossCheckPath);
    auto load = store.load(u"brand-1"_s);
    store.clear();
    EXPECT_FALSE(store.loading());
    EXPECT_EQ(store.brandID(), std::nullopt);
    EXPECT_EQ(store.overview(), std::nullopt);
    EXPECT_EQ(store.currency(), std::nullopt);

    api.release(crossCheckPath);
    EXPECT_EQ(store.crossCheck(), std::nullopt);
    EXPECT_EQ(store.page(), std::nullopt);
    EXPECT_FALSE(store.loading());
    // The old session's time would say its ledger is still shown.
    EXPECT_EQ(store.updatedAt(), std::nullopt);
    // The first load's requests were cleared, so this covers only the dropped one: it stops after
    // its held read and does not go on to the log.
    EXPECT_FALSE(api.paths().contains(decisionsPath));
}

TEST_F(BrainStoreTest, ALogReadOvertakenByAnotherKeepsTheNewestPage)
{
    loadFully();
    api.hold(decisionsPath);
    auto first = store.setFilters({u"kept"_s, u"hold"_s, u""_s});
    auto second = store.showMore();
    EXPECT_TRUE(store.logLoading());
    // Set after both reads are waiting, so that the page shown at the end can be told from the one
    // already held. The answer has no outer data object and no rows, and still counts as a page.
    api.answer(decisionsPath, R"({"available": true, "range": {"from": "a", "to": "b"}, "total": 0})");
    api.release(decisionsPath);
    EXPECT_FALSE(store.logLoading());
    ASSERT_TRUE(store.page());
    EXPECT_EQ(store.page()->total, 0);
    // The filters set the count to 25 and showMore then raised it to 50; the overtaken read does
    // not undo that.
    EXPECT_EQ(store.shown(), 50);
}

TEST(BrainStoreLogTest, SummaryOfEachState)
{
    using L = Loaded<Overview>;
    Overview graded;
    graded.calls = 42;
    graded.rightPct = 61;
    Overview ungraded;
    ungraded.calls = 3;
    Page page;
    page.rows.resize(25);
    // No overview means that nothing could be loaded, which differs from an overview that says it
    // is unavailable.
    EXPECT_EQ(BrainStore::logSummary(std::nullopt, std::nullopt), u"couldn't load"_s);
    EXPECT_EQ(BrainStore::logSummary(L::unavailable(Unavailable::noCallsYet), std::nullopt), u"nothing learned yet"_s);
    // An unavailable overview decides the summary alone; the 25 rows of the page are not
    // mentioned.
    EXPECT_EQ(BrainStore::logSummary(L::unavailable(Unavailable::notReady), page), u"not ready"_s);
    EXPECT_EQ(BrainStore::logSummary(L::available(graded), page), u"42 calls, right 61%, log 25 rows"_s);
    // A missing page is logged as -1 rows, which keeps it apart from an empty page with 0.
    EXPECT_EQ(BrainStore::logSummary(L::available(ungraded), std::nullopt),
              u"3 calls, right not graded, log -1 rows"_s);
}
