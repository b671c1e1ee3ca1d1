/*
 * Drives a ScreenStore through loads whose reads stay open until the test ends them, then checks
 * status, snapshot, update time and freshness after each step. The fixture's loader makes a read
 * on a held path, records it in calls and suspends; answering or failing calls[n].read resumes
 * that load on the spot, so expectations can follow directly. Indexes in calls follow the order of
 * load() calls, which lets a test finish overlapping loads in either order. Time comes from a
 * manual clock and moves only when a test advances it.
 */
#include "session/ScreenStore.h"

#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace std::chrono_literals;

namespace {

// The smallest snapshot the tests need: label tells which answer the store holds, and sources
// feeds the health() check.
struct Snap
{
    QString label;
    QList<SourceStatus> sources;
};

const QString snapPath = u"/snap"_s;

struct Call
{
    QString brandID;
    int days = 0;
    test::FakeAPI::Held *read = nullptr;
};

class ScreenStoreTest : public ::testing::Test
{
protected:
    // The path must be held before the first load; the loader takes a reference to the newest held
    // read straight after asking for it.
    ScreenStoreTest() { api.hold(snapPath); }

    // Every load waits until the test answers or fails its read; the answer is the label.
    ScreenStore<Snap>::Loader loader()
    {
        return [this](APIReading &reader, QString brandID, int days) -> QCoro::Task<Snap> {
            // The read is created before it is awaited, because the next line looks it up as the
            // last held one. Awaiting it here would suspend the loader before the call was
            // recorded, and calls[n] would not exist when load() returns.
            auto read = reader.response(snapPath, {});
            calls.push_back({brandID, days, &api.held(api.heldCount() - 1)});
            const APIResponse answer = co_await std::move(read);
            // sources is read when the load resumes, not when it starts, so a test may set it
            // between load() and answer().
            co_return Snap{QString::fromUtf8(answer.data), sources};
        };
    }

    test::FakeAPI api;
    test::ManualClock clock;
    std::deque<Call> calls;
    QList<SourceStatus> sources;
    // Declared last, so the store is built after the api, clock and lists it or its loader refers
    // to, and destroyed before them.
    ScreenStore<Snap> store{api, loader(), clock};
};

} // namespace

TEST_F(ScreenStoreTest, FirstLoadThenReloadsOfTheSameKeyKeepTheSnapshot)
{
    EXPECT_EQ(store.status(), ScreenStatus::idle());
    store.load(u"b1"_s, 7);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].brandID, u"b1"_s);
    EXPECT_EQ(calls[0].days, 7);
    EXPECT_TRUE(store.loading());
    EXPECT_EQ(store.status(), ScreenStatus::firstLoad());

    // Moving the clock between request and answer shows that updatedAt() takes the time of the
    // answer, not of the load.
    clock.advance(5s);
    calls[0].read->answer("one");
    EXPECT_EQ(store.status(), ScreenStatus::ready());
    EXPECT_FALSE(store.loading());
    EXPECT_EQ(store.updatedAt(), clock.now());
    EXPECT_EQ(store.snapshot()->label, u"one"_s);

    // A failed reload of the same key keeps the old numbers and adds the message.
    const auto firstTime = clock.now();
    store.load(u"b1"_s, 7);
    EXPECT_EQ(store.status(), ScreenStatus::ready());
    calls[1].read->fail(std::make_exception_ptr(SessionError::http(503)));
    EXPECT_EQ(store.status(), ScreenStatus::stale(SessionError::http(503).description()));
    EXPECT_EQ(store.snapshot()->label, u"one"_s);
    EXPECT_EQ(store.updatedAt(), firstTime);

    // The next success clears the message.
    clock.advance(10s);
    store.load(u"b1"_s, 7);
    // While the reload runs, the old message stays; starting a load of the same key does not clear
    // it.
    EXPECT_TRUE(store.status().kind == ScreenStatus::Kind::stale);
    calls[2].read->answer("two");
    EXPECT_EQ(store.status(), ScreenStatus::ready());
    EXPECT_EQ(store.problem(), std::nullopt);
    EXPECT_EQ(store.updatedAt(), clock.now());
}

TEST_F(ScreenStoreTest, ANewBusinessOrPeriodEmptiesTheStoreAtOnce)
{
    store.load(u"b1"_s, 7);
    calls[0].read->answer("b1-7");
    store.load(u"b1"_s, 8);
    calls[1].read->fail(std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    // Changing the period from 7 to 8 already dropped the b1-7 snapshot, so this failure reads as
    // failed and not as stale.
    ASSERT_EQ(store.status(), ScreenStatus::failed(URLError(URLError::Code::timedOut).description()));

    // The first pair changes just the period and must drop the failure left by 8 days. The second
    // switches while the 30-day load is still unanswered.
    for (const auto &[brandID, days] : {std::pair{u"b1"_s, 30}, std::pair{u"b2"_s, 8}}) {
        store.load(brandID, days);
        EXPECT_EQ(store.status(), ScreenStatus::firstLoad());
        EXPECT_FALSE(store.hasSnapshot());
        EXPECT_EQ(store.updatedAt(), std::nullopt);
        EXPECT_EQ(store.problem(), std::nullopt);
    }
}

// The screens redraw for a load once its first read has left, not before: a switch's
// reads do not wait for the redraw it causes. By then the other business's figures are
// gone.
TEST_F(ScreenStoreTest, ScreensHearOfALoadOnceItsFirstReadIsOnItsWay)
{
    store.load(u"b1"_s, 7);
    calls[0].read->answer("b1-7");
    std::vector<std::pair<std::size_t, bool>> heard;
    QObject::connect(&store, &ScreenStoreBase::changed, [&] {
        // Notes how many reads existed when the signal came, and a flag that is false only if the
        // store was both empty and loading. The expected entry is {2, false}: one read for b1, one
        // for b2.
        heard.push_back({calls.size(), store.hasSnapshot() || !store.loading()});
    });
    store.load(u"b2"_s, 7);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 2u) << "the read was made first";
    EXPECT_FALSE(heard[0].second) << "the store was empty and loading";
}

TEST_F(ScreenStoreTest, OnlyTheNewestOfOverlappingLoadsWritesItsOutcome)
{
    struct Case
    {
        const char *name;
        bool firstFails;
        bool firstEndsLast;
    };
    // The four cases cross success or failure of the older load with its ending before or after
    // the newer one.
    for (const auto &c : {Case{"late success", false, true}, Case{"late failure", true, true},
                          Case{"early success", false, false}, Case{"early failure", true, false}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Both resets are needed in each round: calls must count from 0 again, and without clear()
        // the previous round's "new" would make the status ready instead of firstLoad.
        store.clear();
        store.load(u"b1"_s, 7);
        store.load(u"b1"_s, 7);
        ASSERT_EQ(calls.size(), 2u);
        const auto finishFirst = [&] {
            if (c.firstFails)
                calls[0].read->fail(std::make_exception_ptr(URLError(URLError::Code::timedOut)));
            else
                calls[0].read->answer("old");
        };
        if (!c.firstEndsLast) {
            finishFirst();
            EXPECT_TRUE(store.loading()); // the newer load still runs
            EXPECT_EQ(store.status(), ScreenStatus::firstLoad());
        }
        calls[1].read->answer("new");
        if (c.firstEndsLast)
            finishFirst();
        EXPECT_EQ(store.snapshot()->label, u"new"_s);
        EXPECT_EQ(store.status(), ScreenStatus::ready());
        EXPECT_FALSE(store.loading());
    }
}

TEST_F(ScreenStoreTest, ACancelledLoadShowsNoFailureAndKeepsAnEarlierOne)
{
    store.load(u"b1"_s, 7);
    calls[0].read->fail(std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    const auto earlier = store.problem();
    ASSERT_TRUE(earlier);

    // This cancellation arrives as CancelledError during a reload, with an earlier failure that
    // has to survive it.
    store.load(u"b1"_s, 7);
    calls[1].read->fail(std::make_exception_ptr(CancelledError()));
    EXPECT_EQ(store.problem(), earlier);
    EXPECT_FALSE(store.loading());

    store.clear();
    store.load(u"b1"_s, 7);
    // A URLError with the cancelled code counts as a cancellation too. With nothing held and no
    // earlier problem, the store falls back to idle.
    calls[2].read->fail(std::make_exception_ptr(URLError(URLError::Code::cancelled)));
    EXPECT_EQ(store.status(), ScreenStatus::idle());
}

TEST_F(ScreenStoreTest, ClearDropsTheOutcomeOfALoadUnderWay)
{
    store.load(u"b1"_s, 7);
    calls[0].read->answer("one");
    store.load(u"b1"_s, 7);
    store.clear();
    EXPECT_EQ(store.status(), ScreenStatus::idle());
    EXPECT_FALSE(store.hasSnapshot());
    calls[1].read->answer("late");
    EXPECT_EQ(store.status(), ScreenStatus::idle());
    EXPECT_FALSE(store.hasSnapshot());
    EXPECT_EQ(store.updatedAt(), std::nullopt);
    // The key went with it: the same key counts as new again.
    EXPECT_FALSE(store.isFresh(u"b1"_s, 7, 120, clock.now()));
}

TEST_F(ScreenStoreTest, FreshOnlyForASettledGoodResultOfTheSameKeyWithinTheLimit)
{
    store.load(u"b1"_s, 7);
    EXPECT_FALSE(store.isFresh(u"b1"_s, 7, 120, clock.now())); // loading
    calls[0].read->answer("one");
    const auto stored = clock.now();

    struct Case
    {
        const char *name;
        QString brandID;
        int days;
        qint64 ageMs;
        bool fresh;
    };
    const Case cases[] = {
        {"just stored", u"b1"_s, 7, 0, true},
        {"a fraction under the limit", u"b1"_s, 7, 119'500, true},
        {"exactly the limit", u"b1"_s, 7, 120'000, false},
        {"over the limit", u"b1"_s, 7, 121'000, false},
        {"stored in the future", u"b1"_s, 7, -60'000, true},
        {"other period", u"b1"_s, 30, 0, false},
        {"other business", u"b2"_s, 7, 0, false},
    };
    // The limit is given in seconds and the age in milliseconds: 119'500 is still under 120 s,
    // while 120'000 is already too old. A negative age, from a clock set back, counts as fresh.
    for (const auto &c : cases)
        EXPECT_EQ(store.isFresh(c.brandID, c.days, 120, stored.addMSecs(c.ageMs)), c.fresh) << c.name;

    store.load(u"b1"_s, 7);
    calls[1].read->fail(std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    // The snapshot is still held and its age is 0, but a failed reload alone is enough to make it
    // not fresh.
    EXPECT_FALSE(store.isFresh(u"b1"_s, 7, 120, clock.now())); // failed
}

TEST_F(ScreenStoreTest, HealthComesFromTheHeldSnapshotsSources)
{
    EXPECT_EQ(store.health(), std::nullopt);
    store.load(u"b1"_s, 0);
    SourceStatus broken;
    broken.source = u"meta"_s;
    broken.state = u"error"_s;
    // Set after load() and before the answer; the loader copies it into the snapshot when it
    // resumes.
    sources = {broken};
    calls[0].read->answer("one");
    EXPECT_EQ(store.health(), ConnectionDot::problem);
}

TEST_F(ScreenStoreTest, AStoreDestroyedMidLoadIgnoresTheLateResult)
{
    // A separate store, so it can be destroyed while the fixture its loader captured lives on. The
    // test passes if resuming the orphaned load touches nothing of the store.
    auto doomed = std::make_unique<ScreenStore<Snap>>(api, loader(), clock);
    doomed->load(u"b1"_s, 7);
    doomed.reset();
    calls.back().read->answer("late");
    SUCCEED();
}

TEST_F(ScreenStoreTest, AConfirmedEditIsNotUndoneByALoadThatStartedBeforeIt)
{
    const auto setLabel = [](const char *label) {
        // std::exchange returns the old label, so the edit reports true only when it changed
        // something.
        return [text = QString::fromLatin1(label)](Snap &snap) { return std::exchange(snap.label, text) != text; };
    };
    store.load(u"b1"_s, 7);
    calls[0].read->answer("active");

    // A read under way when the pause and then its undo were confirmed answers what the
    // service had before both.
    store.load(u"b1"_s, 7);
    store.amend(u"b1"_s, setLabel("paused"));
    EXPECT_EQ(store.snapshot()->label, u"paused"_s);
    store.amend(u"b1"_s, setLabel("active again"));
    // The store holds b1, so this edit for b2 must leave no trace; if it were applied, the label
    // below would be "another business".
    store.amend(u"b2"_s, setLabel("another business"));
    // The late answer carries the label from before both edits, yet the last confirmed one must
    // remain.
    calls[1].read->answer("active");
    EXPECT_EQ(store.snapshot()->label, u"active again"_s);

    // A read that began after the change already has it: what it says stands.
    store.load(u"b1"_s, 7);
    calls[2].read->answer("changed on the website");
    EXPECT_EQ(store.snapshot()->label, u"changed on the website"_s);
}

TEST_F(ScreenStoreTest, AnOutageShowsTheSnapshotAsStaleWithoutAgingIt)
{
    const QString reason = u"Your saved session is retained."_s;
    store.setOutage(reason);
    // With no snapshot to show, the same outage gives failed; once one is held, it gives stale.
    EXPECT_EQ(store.status(), ScreenStatus::failed(reason));

    store.load(u"b1"_s, 7);
    calls[0].read->answer("one");
    // The successful load also ended the outage set before it, without a call to
    // setOutage(std::nullopt).
    EXPECT_EQ(store.status(), ScreenStatus::ready());

    store.setOutage(reason);
    EXPECT_EQ(store.status(), ScreenStatus::stale(reason));
    EXPECT_EQ(store.snapshot()->label, u"one"_s);
    // Unlike a failed reload, an outage leaves the freshness of the held result alone.
    EXPECT_TRUE(store.isFresh(u"b1"_s, 7, 120, clock.now()));
    store.setOutage(std::nullopt);
    EXPECT_EQ(store.status(), ScreenStatus::ready());
}
