/*
 * Exercises PopoverStore as a state machine: the session and business list come in through update,
 * the user's choice through select and setPeriod, and figures through load and loadGoal. The phase
 * shown is derived from the session, the figures held and the last problem. The fake reader can
 * hold its answers, which lets a test change the choice while a read is pending and check that the
 * late answer is dropped. Choices made through select or setPeriod are saved, while those that
 * update resolves are not.
 */
#include "menubar/PopoverStore.h"
#include "menubar/PopoverSelection.h"
#include "session/SessionError.h"
#include "support/FakePopoverReader.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using State = PopoverStore::SessionState;
using Kind = PopoverPhase::Kind;
using test::FakePopoverReader;

Brand brand(const char *id, const char *name)
{
    return Brand{QString::fromLatin1(id), QString::fromLatin1(name), {}, {}};
}

// Two is the smallest list for which the choice of all brands is allowed.
const QList<Brand> twoBrands{brand("b1", "Alpha"), brand("b2", "Beta")};

// EUR differs from both the display and viewer currencies used in the tests, so a check on the
// store's currency proves it came from the answer.
PopoverReader::Figures figures(double revenue)
{
    PopoverReader::Figures answer;
    answer.data.revenue = MetricValue{revenue, std::nullopt, std::nullopt, std::nullopt};
    answer.currency = u"EUR"_s;
    return answer;
}

// One call of the store's save callback. Selection and period are recorded together because a
// change to either one saves both.
struct Saved
{
    std::optional<QString> selection;
    MetricPeriod period;
};

class PopoverStoreTest : public ::testing::Test
{
protected:
    // Replaces the fixture's store, which destroys the former one: a reference from an earlier
    // call must not be used after this. The reader and the list of saves are kept, so counts run
    // on across stores within a test.
    PopoverStore &make(std::optional<QString> saved = std::nullopt, MetricPeriod period = MetricPeriod::today)
    {
        store = std::make_unique<PopoverStore>(
            reader, std::move(saved), period, [this] { return displayCurrency; },
            [this](const std::optional<QString> &selection, MetricPeriod p) {
                saves.append(Saved{selection, p});
            },
            [] { return std::optional<QString>(u"INR"_s); }, clock);
        return *store;
    }

    // Signed in with two businesses, the first chosen, its figures loaded.
    PopoverStore &loaded(double revenue = 100)
    {
        // The reader must not be holding answers at this point, because the load is run to its
        // end.
        PopoverStore &s = make(u"b1"_s);
        s.update(State::signedIn, twoBrands, std::nullopt);
        reader.answer = figures(revenue);
        test::runTask(s.load());
        return s;
    }

    FakePopoverReader reader;
    test::ManualClock clock;
    // The store reads this through a callback, so a test can change it after the store is built.
    std::optional<QString> displayCurrency;
    QList<Saved> saves;
    // Declared last so that it is destroyed first: the store refers to the reader and the clock,
    // and its callbacks use the fields above.
    std::unique_ptr<PopoverStore> store;
};

TEST_F(PopoverStoreTest, UpdateResolvesTheChoiceWithoutSavingIt)
{
    // All brands was saved, but only one business is listed, so the choice falls to b1. Nothing is
    // saved, which leaves the stored choice untouched.
    PopoverStore &s = make(PopoverMetrics::allBrandsSelection);
    s.update(State::signedIn, {brand("b1", "Alpha")}, u"b1"_s);
    EXPECT_EQ(s.selection(), u"b1"_s);
    EXPECT_TRUE(saves.isEmpty());

    // An empty list leaves the choice as it was; signed in, there is no business to show.
    s.update(State::signedIn, {}, u"b9"_s);
    // The suggested b9 isn't taken either, since it is in no list.
    EXPECT_EQ(s.selection(), u"b1"_s);
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::noBusiness));
    EXPECT_EQ(s.title(), u"Kivo Ads"_s);
}

TEST_F(PopoverStoreTest, SelectTakesOnlyANewKnownChoice)
{
    PopoverStore &s = loaded();
    // Choosing the current business again, or an unknown one, must not throw away the figures
    // already loaded.
    for (const QString &ignored : {u"b1"_s, u"unknown"_s}) {
        s.select(ignored);
        EXPECT_TRUE(s.data()) << ignored.toStdString();
    }
    EXPECT_TRUE(saves.isEmpty());

    s.select(PopoverMetrics::allBrandsSelection);
    // The old figures go at once, before any new load, so they never appear under the new title.
    EXPECT_FALSE(s.data());
    EXPECT_TRUE(s.isAllBrands());
    EXPECT_EQ(s.title(), u"All brands"_s);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].selection, PopoverMetrics::allBrandsSelection);

    // All businesses need two of them.
    s.update(State::signedIn, {brand("b1", "Alpha")}, std::nullopt);
    // The fall back to b1 comes from update and so isn't saved; the count below stays at one. The
    // attempt to choose all brands again is refused without a save.
    EXPECT_EQ(s.selection(), u"b1"_s);
    s.select(PopoverMetrics::allBrandsSelection);
    EXPECT_EQ(s.selection(), u"b1"_s);
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(PopoverStoreTest, SetPeriodClearsAndSavesOnlyAChange)
{
    PopoverStore &s = loaded();
    // Setting the period already in use is a no-op: figures stay and nothing is saved.
    s.setPeriod(MetricPeriod::today);
    EXPECT_TRUE(s.data());
    EXPECT_TRUE(saves.isEmpty());

    s.setPeriod(MetricPeriod::week);
    EXPECT_FALSE(s.data());
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].selection, u"b1"_s);
    EXPECT_EQ(saves[0].period, MetricPeriod::week);
}

TEST_F(PopoverStoreTest, FirstLoadThenReady)
{
    PopoverStore &s = make(u"b2"_s, MetricPeriod::week);
    s.update(State::signedIn, twoBrands, std::nullopt);
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::idle));
    // Set after the store was built and before the load, to show that the currency is read when
    // loading starts.
    displayCurrency = u"USD"_s;
    reader.hold = true;
    // The load runs up to the held read straight away, so the phase and the reader's recorded call
    // can be checked without draining events.
    auto running = s.load();
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::firstLoad));
    ASSERT_EQ(reader.calls.size(), 1);
    EXPECT_EQ(reader.calls[0].selection, u"b2"_s);
    EXPECT_EQ(reader.calls[0].period, MetricPeriod::week);
    EXPECT_EQ(reader.calls[0].displayCurrency, u"USD"_s);
    EXPECT_EQ(reader.calls[0].viewerCurrency, u"INR"_s);

    auto answer = figures(250);
    answer.converted = true;
    // Releasing the answer resumes the load at once, and the checks below see its result.
    reader.pending[0]->release(answer);
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::ready));
    EXPECT_FALSE(s.loading());
    EXPECT_TRUE(s.converted());
    EXPECT_EQ(s.currency(), u"EUR"_s);
    EXPECT_EQ(s.updatedAt(), clock.now());
    EXPECT_EQ(s.title(), u"Beta"_s);
    ASSERT_TRUE(s.snapshot());
    EXPECT_EQ(s.snapshot()->hero.label, u"Sales \u00B7 last 7 days"_s);
}

TEST_F(PopoverStoreTest, AReloadKeepsTheFiguresAndAFailureMakesThemStale)
{
    PopoverStore &s = loaded(100);
    reader.hold = true;
    auto running = s.load();
    EXPECT_TRUE(s.data());
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::ready));
    // The failure doesn't clear the earlier 100. Figures plus a problem make the phase stale,
    // whereas a problem without figures makes it failed.
    reader.pending[0]->fail(std::make_exception_ptr(SessionError::http(500)));
    EXPECT_EQ(s.phase(), PopoverPhase::stale(u"Can't reach Kivo Ads."_s));
    EXPECT_EQ(s.data()->revenue->value, 100);
    EXPECT_FALSE(s.loading());
}

TEST_F(PopoverStoreTest, FailureSentences)
{
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        std::optional<QString> problem;
    };
    const QString offline = u"You're offline."_s;
    const QString unreachable = u"Can't reach Kivo Ads."_s;
    // Only the two connection codes count as offline. Mixed currencies get a sentence that tells
    // the user what to do, and a cancelled load is no problem to report, though it must still end
    // the loading state.
    const Case cases[] = {
        {"no internet", std::make_exception_ptr(URLError(URLError::Code::notConnectedToInternet)), offline},
        {"connection lost", std::make_exception_ptr(URLError(URLError::Code::networkConnectionLost)), offline},
        {"timed out", std::make_exception_ptr(URLError(URLError::Code::timedOut)), unreachable},
        {"another business's answer", std::make_exception_ptr(URLError(URLError::Code::badServerResponse)),
         unreachable},
        {"signed out", std::make_exception_ptr(SessionError::signedOut()), unreachable},
        {"mixed currencies", std::make_exception_ptr(MixedCurrenciesError()),
         u"Your businesses use different currencies and today's exchange rates couldn't be read. "
         "Pick one business to see its numbers."_s},
        {"cancelled", std::make_exception_ptr(CancelledError()), std::nullopt},
    };
    for (const Case &c : cases) {
        // A fresh store for each case, so no figures or problem from the case before can affect
        // the phase.
        PopoverStore &s = make(u"b1"_s);
        s.update(State::signedIn, twoBrands, std::nullopt);
        reader.error = c.error;
        test::runTask(s.load());
        EXPECT_EQ(s.problem(), c.problem) << c.name;
        EXPECT_FALSE(s.loading()) << c.name;
        if (c.problem) {
            EXPECT_EQ(s.phase(), PopoverPhase::failed(*c.problem)) << c.name;
        }
    }
}

TEST_F(PopoverStoreTest, OvertakenLoadsAreDropped)
{
    PopoverStore &s = make(u"b1"_s);
    s.update(State::signedIn, twoBrands, std::nullopt);
    reader.hold = true;
    auto first = s.load();
    auto second = s.load();
    reader.pending[0]->release(figures(1));
    // The first answer is ignored because a second load has begun, and loading stays true because
    // that one is still pending.
    EXPECT_FALSE(s.data());
    EXPECT_TRUE(s.loading());
    reader.pending[1]->release(figures(2));
    EXPECT_EQ(s.data()->revenue->value, 2);

    // Answers that arrive after a new choice, a sign-out or a currency change land nowhere.
    const std::function<void()> overtakers[] = {
        [&] { s.select(s.selection() == u"b1"_s ? u"b2"_s : u"b1"_s); },
        [&] { s.setPeriod(s.period() == MetricPeriod::month ? MetricPeriod::today : MetricPeriod::month); },
        [&] { s.clear(); },
        [&] { s.update(State::signedOut, twoBrands, std::nullopt); },
    };
    for (const auto &overtake : overtakers) {
        // A late failure must be dropped as well as a late answer; otherwise an error for the old
        // choice would show under the new one.
        for (bool fails : {false, true}) {
            // Signs in again at the start of each pass, as the last overtaker leaves the store
            // signed out and load would then read nothing.
            s.update(State::signedIn, twoBrands, std::nullopt);
            auto late = s.load();
            overtake();
            if (fails)
                reader.pending.last()->fail(std::make_exception_ptr(URLError(URLError::Code::timedOut)));
            else
                reader.pending.last()->release(figures(3));
            EXPECT_FALSE(s.data());
            EXPECT_FALSE(s.problem());
            EXPECT_FALSE(s.loading());
        }
    }
}

TEST_F(PopoverStoreTest, NoReadUnlessSignedInWithABusinessChosen)
{
    for (State state : {State::restoring, State::signedOut, State::unavailable}) {
        PopoverStore &s = make(u"b1"_s);
        s.update(state, twoBrands, std::nullopt);
        test::runTask(s.load());
    }
    PopoverStore &empty = make(u"b1"_s);
    empty.update(State::signedIn, {}, std::nullopt);
    test::runTask(empty.load());
    // Covers all four stores above, since they share the fixture's reader.
    EXPECT_TRUE(reader.calls.isEmpty());
}

TEST_F(PopoverStoreTest, PhaseBySession)
{
    PopoverStore &s = loaded();
    const QString unreachable = u"Can't reach Kivo Ads."_s;
    // With figures in hand, restoring still shows them as ready and unavailable shows them as
    // stale. The same two states are repeated below without figures.
    s.update(State::restoring, twoBrands, std::nullopt);
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::ready));
    s.update(State::unavailable, twoBrands, std::nullopt);
    EXPECT_EQ(s.phase(), PopoverPhase::stale(unreachable));
    s.update(State::signedOut, twoBrands, std::nullopt);
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::signedOut));
    // A sign-out empties the figures but keeps the choice.
    EXPECT_FALSE(s.data());
    EXPECT_EQ(s.selection(), u"b1"_s);
    // The sign-out took the figures, so unavailable is now a failure and restoring a first load.
    s.update(State::unavailable, twoBrands, std::nullopt);
    EXPECT_EQ(s.phase(), PopoverPhase::failed(unreachable));
    s.update(State::restoring, twoBrands, std::nullopt);
    EXPECT_EQ(s.phase(), PopoverPhase::of(Kind::firstLoad));
}

TEST_F(PopoverStoreTest, GoalLineOnlyForOneBusinessWithFigures)
{
    reader.goal = GoalsPace::MenuLine{u"Sales: on pace for $9K of $10K this month"_s, GoalsPace::Tone::bad};
    PopoverStore &s = make(u"b1"_s);
    s.update(State::signedIn, twoBrands, std::nullopt);
    // No figures have been loaded yet, so the goal isn't even asked for.
    test::runTask(s.loadGoal());
    EXPECT_TRUE(reader.goalCalls.isEmpty());

    reader.answer = figures(10);
    test::runTask(s.load());
    test::runTask(s.loadGoal());
    EXPECT_EQ(reader.goalCalls, QStringList{u"b1"_s});
    EXPECT_EQ(s.goal(), reader.goal);

    // A reload of the same choice keeps the line; all businesses have none.
    reader.hold = true;
    auto reload = s.load();
    EXPECT_EQ(s.goal(), reader.goal);
    reader.pending[0]->release(figures(11));
    s.select(PopoverMetrics::allBrandsSelection);
    // Answers must flow again here, because the next load is run to its end.
    reader.hold = false;
    test::runTask(s.load());
    test::runTask(s.loadGoal());
    EXPECT_FALSE(s.goal());
    EXPECT_EQ(reader.goalCalls.size(), 1);

    // A goal answer after a new choice is dropped.
    s.select(u"b2"_s);
    test::runTask(s.load());
    reader.holdGoals = true;
    auto goal = s.loadGoal();
    // The business is still b2; a change of period alone is enough to make the pending goal answer
    // outdated.
    s.setPeriod(MetricPeriod::yesterday);
    reader.pendingGoals[0]->release();
    EXPECT_FALSE(s.goal());
}

TEST(PopoverStateTest, Texts)
{
    EXPECT_EQ(PopoverState::periodTitle(MetricPeriod::today), u"Today"_s);
    EXPECT_EQ(PopoverState::periodTitle(MetricPeriod::yesterday), u"Yesterday"_s);
    EXPECT_EQ(PopoverState::periodTitle(MetricPeriod::week), u"7 days"_s);
    EXPECT_EQ(PopoverState::periodTitle(MetricPeriod::month), u"30 days"_s);
    const QDateTime at(QDate(2024, 1, 15), QTime(14, 5), Qt::UTC);
    EXPECT_EQ(PopoverState::updatedLine(at, QTimeZone("UTC"), u"en_GB"_s),
              u"Updated 14:05 UTC \u00B7 couldn't refresh"_s);
    // Same language, different regions: the region decides the clock, so Germany gets 14:05 and
    // Egypt 2:05 PM. The space before PM is the narrow no-break one, U+202F, and a plain space
    // would fail the comparison.
    EXPECT_EQ(PopoverState::updatedLine(at, QTimeZone("UTC"), u"en_DE"_s),
              u"Updated 14:05 UTC \u00B7 couldn't refresh"_s);
    EXPECT_EQ(PopoverState::updatedLine(at, QTimeZone("UTC"), u"en_EG"_s),
              u"Updated 2:05\u202FPM UTC \u00B7 couldn't refresh"_s);
}

} // namespace
} // namespace kivo
