/*
 * Runs the shell's reload against a fake account and fake screen loaders, and checks which reads
 * happen and what stays visible afterwards. Each screen section gets a store whose loader records
 * its arguments, waits for an answer the test can hold back, and returns a snapshot carrying the
 * test's own source statuses. The plan and the badge's alerts are read through the account's
 * backend instead, so the two kinds of request are counted apart. The tests move the fixture's
 * clock by hand to cross the age limits, and start a second run before the first has ended to see
 * which outcome is kept.
 */
#include "app/ShellModel.h"

#include "session/SessionError.h"
#include "support/RunTask.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace std::chrono_literals;
using State = AccountSessionState;
using Section = ShellSection;

namespace {

const Brand one{u"b1"_s, u"One"_s, std::nullopt, std::nullopt};
const Brand two{u"b2"_s, u"Two"_s, std::nullopt, std::nullopt};

const QString screenPath = u"/screen"_s;

// The sections that SetUp gives a store. The tests use openIn and alerts as the cases without one
// here.
constexpr Section screenSections[] = {Section::home, Section::ads, Section::sales, Section::insights,
                                      Section::connections};

// What a load yields. The brand tells whose answer was kept when runs overlap, and the sources are
// what the connection dot is worked out from.
struct Snap
{
    QString brandID;
    int days = 0;
    QList<SourceStatus> sources;
};

// One call of a loader with the arguments it got. The defaulted equality lets a test compare a
// whole deque at once, which checks the order and the absence of extra loads too.
struct Load
{
    Section section;
    QString brandID;
    int days;
    bool operator==(const Load &) const = default;
};

// Lets GoogleTest print a failed comparison as, for example, "ads b1 30". It has to be in the
// namespace of Load to be found by argument-dependent lookup.
std::ostream &operator<<(std::ostream &out, const Load &load)
{
    return out << sectionID(load.section).toStdString() << " " << load.brandID.toStdString() << " " << load.days;
}

// The state decides the dot: in the tests below "stale" gives attention, "error" gives problem,
// and a business with no sources at all gives ok.
SourceStatus source(const char *state)
{
    SourceStatus status;
    status.source = u"meta"_s;
    status.state = QString::fromLatin1(state);
    status.required = true;
    return status;
}

// The id is pasted in without escaping, so it must not hold quotes or backslashes. The inner plan
// object is needed as well: an answer with only a plan_id counts as no plan.
QByteArray planAnswer(const char *planID)
{
    return QByteArray(R"({"data":{"plan_id":")") + planID + R"(","plan":{"name":"Plan"}}})";
}

class ShellReloadTest : public test::ShellFixture
{
protected:
    // After this a plain reload succeeds, with b1 as the selected business; later tests rely on
    // both without setting them. The stores share one clock, so a single advance ages all of them
    // together.
    void SetUp() override
    {
        screens.answer(screenPath, "{}");
        account.backend.answer(PlanSummary::readPath, planAnswer("pro_v1"));
        account.signIn({one, two});
        for (const auto section : screenSections)
            shell.addScreenStore(section, std::make_unique<ScreenStore<Snap>>(account.api(), loader(section), clock));
    }

    // Answers as soon as `screens` does; records every load. The read goes to a fake of
    // its own, so the account's requests stay the shell's.
    ScreenStore<Snap>::Loader loader(Section section)
    {
        // Captures belong to the lambda object and not to the coroutine frame, so everything
        // reached through them is read before the await. After it only the local snapshot is used.
        return [this, section](APIReading &, QString brandID, int days) -> QCoro::Task<Snap> {
            // Recorded before the failure check, so a load that throws still counts.
            loads.push_back({section, brandID, days});
            if (failure)
                std::rethrow_exception(failure);
            // The sources are copied before the wait, so a held load carries those set when it
            // started, whatever the test puts in the map later.
            Snap snap{brandID, days, sources.value(brandID)};
            auto read = screens.response(screenPath, {});
            co_await std::move(read);
            co_return snap;
        };
    }

    // The pointer is not checked, so pass only a section that SetUp registered with Snap.
    ScreenStore<Snap> &store(Section section) { return *shell.screenStore<Snap>(section); }

    int planReads() const { return reads(PlanSummary::readPath); }

    test::FakeAPI screens;
    std::deque<Load> loads;
    // Keyed by brand id. A business without an entry gets an empty list.
    QMap<QString, QList<SourceStatus>> sources;
    // While set, the loaders of all sections throw it; null lets them succeed again.
    std::exception_ptr failure;
};

} // namespace

// Each case first fills every store, the plan and the dot, so the emptiness checked later must
// come from the new account state and not from a shell that never had data.
TEST_F(ShellReloadTest, WithoutASignedInAccountAndABusinessEverythingIsCleared)
{
    struct Case
    {
        const char *name;
        State state;
        bool user;
        QList<Brand> brands;
    };
    const Case cases[] = {
        {"restoring before a user is known", State::restoring, false, {}},
        {"unavailable before a user is known", State::unavailable, false, {}},
        {"signed out", State::signedOut, false, {}},
        {"signed in without a business", State::signedIn, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        account.signIn({one, two});
        sources[u"b1"_s] = {source("error")};
        for (const auto section : screenSections) {
            shell.setSection(section);
            reload();
            ASSERT_TRUE(store(section).hasSnapshot());
        }
        ASSERT_TRUE(shell.plan());
        ASSERT_EQ(shell.connectionHealth(), ConnectionDot::problem);

        account.set(c.state, c.user, c.brands);
        // Emptied after the state change and before the reload, so anything recorded from here on
        // would be a read made without a user or a business.
        loads.clear();
        const int readsBefore = planReads();
        reload();
        for (const auto section : screenSections) {
            EXPECT_EQ(store(section).status(), ScreenStatus::idle());
            EXPECT_FALSE(store(section).hasSnapshot());
        }
        EXPECT_EQ(shell.plan(), std::nullopt);
        EXPECT_EQ(shell.connectionHealth(), std::nullopt);
        EXPECT_TRUE(loads.empty());
        EXPECT_EQ(planReads(), readsBefore);
    }
}

// What keeps the figures is a known user with a business, not the session state: restoring and
// unavailable clear everything in the test above, where there is no user, and keep everything
// here.
TEST_F(ShellReloadTest, ASessionThatCouldNotBeCheckedKeepsTheFiguresAsStaleUntilTheNextCheck)
{
    account.signIn({one});
    // The last part of the test expects the sign-in itself to start a read, without a call to
    // reload, so the shell has to count as shown.
    shell.setShown(true);
    for (const auto section : screenSections) {
        shell.setSection(section);
        reload();
    }
    shell.setSection(Section::home);
    ASSERT_TRUE(shell.plan());
    const QString key = shell.reloadKey();
    loads.clear();

    // The check fails (a 500, a login page), then is retried and fails again.
    const std::pair<State, ScreenStatus> steps[] = {
        {State::restoring, ScreenStatus::ready()},
        {State::unavailable, ScreenStatus::stale(account.statusDetail())},
        {State::restoring, ScreenStatus::stale(account.statusDetail())},
        {State::unavailable, ScreenStatus::stale(account.statusDetail())},
    };
    // The state alone does not give the status. The first restoring leaves the figures ready
    // because no check has failed yet, while the second stays stale because the retry has not
    // succeeded.
    for (const auto &[state, status] : steps) {
        account.set(state, true, {one});
        EXPECT_EQ(shell.reloadKey(), key);
        for (const auto section : screenSections) {
            EXPECT_TRUE(store(section).hasSnapshot());
            EXPECT_EQ(store(section).status(), status);
        }
        EXPECT_TRUE(shell.plan());
    }
    EXPECT_TRUE(loads.empty());

    // The next check succeeds: the notice goes, and the section shown, now older than
    // two minutes, is read again.
    clock.advance(150s);
    // The 150 s lie past the 120 s limit of an ordinary reload but short of the 300 s one used on
    // activation.
    account.set(State::restoring, true, {one});
    account.signIn({one});
    for (const auto section : screenSections)
        EXPECT_EQ(store(section).status(), ScreenStatus::ready());
    // One load, although all five stores are equally old: only Home, the section shown, is read.
    EXPECT_EQ(loads.size(), 1u);

    // Only a confirmed sign-out closes the gate.
    account.set(State::signedOut, false, {});
    EXPECT_FALSE(store(Section::home).hasSnapshot());
    EXPECT_FALSE(shell.plan());
}

TEST_F(ShellReloadTest, OnlyTheCurrentSectionLoadsThenThePlanIsRead)
{
    // Insights and Connections expect 0 days although the period is 7, because they do not follow
    // the period.
    const std::pair<Section, std::optional<Load>> cases[] = {
        {Section::home, Load{Section::home, u"b1"_s, 7}},
        {Section::ads, Load{Section::ads, u"b1"_s, 7}},
        {Section::sales, Load{Section::sales, u"b1"_s, 7}},
        {Section::insights, Load{Section::insights, u"b1"_s, 0}},
        {Section::connections, Load{Section::connections, u"b1"_s, 0}},
        // Sections whose data has not joined the shell load nothing but the plan (the
        // chat and ledger stores have their own tests).
        {Section::openIn, std::nullopt},
        {Section::alerts, std::nullopt},
    };
    for (const auto &[section, expected] : cases) {
        SCOPED_TRACE(sectionID(section).toStdString());
        loads.clear();
        // Both logs are emptied for each case, so that indexes 0 and 1 below mean this reload's
        // requests: the alerts first, then the plan.
        account.backend.requests.clear();
        shell.setSection(section);
        reload();
        if (expected) {
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads.front(), *expected);
        } else {
            EXPECT_TRUE(loads.empty());
        }
        // Besides the plan, only the alerts read for the badge (it fails here, so it is
        // tried on every reload); the alerts have their own tests.
        ASSERT_EQ(account.backend.requests.size(), 2);
        EXPECT_EQ(account.backend.requests[0].path, u"/alerts"_s);
        EXPECT_EQ(account.backend.requests[1].path, u"/billing/entitlement"_s);
        EXPECT_EQ(account.backend.requests[1].query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
        EXPECT_EQ(shell.plan()->planID, u"pro_v1"_s);
    }
}

// The limit is inclusive: at 119 s the store is left alone, at exactly 120 s it is read again.
TEST_F(ShellReloadTest, AStoreYoungerThan120SecondsIsLeftAlone)
{
    const std::pair<std::chrono::seconds, bool> cases[] = {{0s, false}, {119s, false}, {120s, true}, {121s, true}};
    for (const auto &[age, loadsAgain] : cases) {
        SCOPED_TRACE(age.count());
        // The forced load sets the store's age back to zero, so each case counts its age from here
        // and not from the case before.
        reload(true);
        loads.clear();
        clock.advance(age);
        reload();
        EXPECT_EQ(loads.size(), loadsAgain ? 1u : 0u);
        // Forced, it loads whatever its age.
        loads.clear();
        reload(true);
        EXPECT_EQ(loads.size(), 1u);
    }
}

// The clock does not move between the two reloads, so a store that had succeeded would be left
// alone. The second load happens because of the failed status.
TEST_F(ShellReloadTest, AFailedStoreAlwaysReloads)
{
    failure = std::make_exception_ptr(SessionError::http(500));
    reload();
    ASSERT_EQ(store(Section::home).status().kind, ScreenStatus::Kind::failed);
    failure = nullptr;
    loads.clear();
    reload();
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(store(Section::home).status(), ScreenStatus::ready());
}

TEST_F(ShellReloadTest, AFreshStoreStillGivesTheDotAndThePlanIsReadOnEveryRun)
{
    sources[u"b1"_s] = {source("stale")};
    reload();
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::attention);

    // Only the Ads load sees this error. Home's snapshot still holds the "stale" source it was
    // loaded with, which is why the dot goes back to attention below.
    sources[u"b1"_s] = {source("error")};
    shell.setSection(Section::ads);
    reload();
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::problem);

    // Back on Home within 120 s: no read, the dot comes from Home's snapshot again.
    loads.clear();
    shell.setSection(Section::home);
    reload();
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::attention);
    // Three reloads so far and three plan reads, though the last reload loaded no screen.
    EXPECT_EQ(planReads(), 3);

    // Sections without a store keep the dot of this business.
    shell.setSection(Section::openIn);
    reload();
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::attention);
}

TEST_F(ShellReloadTest, TheDotIsResetWhenTheBusinessChanges)
{
    sources[u"b1"_s] = {source("error")};
    reload();
    ASSERT_EQ(shell.connectionHealth(), ConnectionDot::problem);

    shell.selectBusiness(u"b2"_s);
    // The first load for b2 fails and leaves no snapshot, so there is nothing to work out a dot
    // from. It must then be empty rather than still show the problem of b1.
    failure = std::make_exception_ptr(SessionError::http(500));
    reload();
    EXPECT_EQ(shell.connectionHealth(), std::nullopt);

    failure = nullptr;
    reload();
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::ok);
}

TEST_F(ShellReloadTest, APeriodChangeReloadsOnlyTheSectionsThatFollowThePeriod)
{
    for (const auto section : screenSections) {
        shell.setSection(section);
        reload();
    }
    shell.setDays(30);
    // Sixty seconds is under the 120 s limit, so age alone would reload nothing. Home, Ads and
    // Sales load again because what they hold is for 7 days and not 30.
    clock.advance(60s);
    loads.clear();
    for (const auto section : screenSections) {
        shell.setSection(section);
        reload();
    }
    const std::deque<Load> expected = {
        {Section::home, u"b1"_s, 30}, {Section::ads, u"b1"_s, 30}, {Section::sales, u"b1"_s, 30}};
    EXPECT_EQ(loads, expected);
}

TEST_F(ShellReloadTest, ActivationReloadsWithForceOnlyWhenTheShownDataIsOver300SecondsOld)
{
    // Never loaded: nothing at all happens, not even the plan read.
    test::runTask(shell.reloadIfStale());
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(planReads(), 0);

    reload();
    // Ages are set from this moment and not added up: the second case is 301 s after the load, not
    // 601 s.
    const auto stored = clock.now();
    const std::pair<std::chrono::seconds, bool> cases[] = {{300s, false}, {301s, true}};
    for (const auto &[age, reloads] : cases) {
        SCOPED_TRACE(age.count());
        loads.clear();
        clock.setNow(stored.addSecs(age.count()));
        test::runTask(shell.reloadIfStale());
        EXPECT_EQ(loads.size(), reloads ? 1u : 0u);
    }
    EXPECT_EQ(store(Section::home).updatedAt(), stored.addSecs(301));

    // Open in… has no data of its own.
    shell.setSection(Section::openIn);
    // An hour is far past the limit, so it is the missing data and not the age that prevents a
    // read.
    clock.advance(3600s);
    loads.clear();
    const int readsBefore = planReads();
    test::runTask(shell.reloadIfStale());
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(planReads(), readsBefore);
}

// Both finishing orders are tried. When the old run ends last, keeping whatever arrives last would
// put b1's figures under b2.
TEST_F(ShellReloadTest, OverlappingRunsKeepOnlyTheNewestOutcome)
{
    for (const bool oldRunEndsLast : {true, false}) {
        SCOPED_TRACE(oldRunEndsLast);
        shell.selectBusiness(u"b1"_s);
        // With an empty store the unforced reload below starts a load in either round.
        store(Section::home).clear();
        // Held requests are addressed relative to this count, so the second round releases its own
        // two and not those of the first.
        const auto first = screens.heldCount();
        screens.hold(screenPath);
        // b1 would give a problem dot and b2 an ok one, so the dot at the end tells whose result
        // was kept.
        sources[u"b1"_s] = {source("error")};
        sources[u"b2"_s] = {};

        // The call runs up to its held read before it hands back the task, so the business can
        // change while this run is under way.
        auto oldRun = shell.reload(false);
        shell.selectBusiness(u"b2"_s);
        auto newRun = shell.reload(false);
        ASSERT_EQ(screens.heldCount() - first, 2);
        const auto finishOld = [&] { screens.held(first).release(); };
        if (!oldRunEndsLast)
            finishOld();
        screens.held(first + 1).release();
        if (oldRunEndsLast)
            finishOld();
        test::runTask(std::move(oldRun));
        test::runTask(std::move(newRun));

        EXPECT_EQ(store(Section::home).snapshot()->brandID, u"b2"_s);
        EXPECT_FALSE(store(Section::home).loading());
        EXPECT_EQ(shell.connectionHealth(), ConnectionDot::ok);
        // The old run read no plan for a business that is no longer selected.
        for (const auto &request : account.backend.requests)
            EXPECT_NE(request.query.value(u"brand_id"_s), u"b1"_s);
        account.backend.requests.clear();
    }
}

TEST_F(ShellReloadTest, TheBadgeReadLooksAtTheSectionShownWhenItsTurnComes)
{
    // Home's load is under way when the user goes to Alerts: the badge step is skipped,
    // as the Alerts section reads the alerts itself.
    screens.hold(screenPath);
    auto run = shell.reload(false);
    ASSERT_EQ(screens.heldCount(), 1);
    shell.setSection(Section::alerts);
    screens.held(0).release();
    test::runTask(std::move(run));
    for (const auto &request : account.backend.requests)
        EXPECT_NE(request.path, u"/alerts"_s);
    // Only the badge step is skipped; the plan is still read.
    EXPECT_EQ(planReads(), 1);
}

TEST_F(ShellReloadTest, APlanReadForAPreviousBusinessIsNotShown)
{
    test::FakeAPI client;
    client.hold(PlanSummary::readPath);
    // With a client of its own the plan read can be held back while the screen reads answer at
    // once. Both tasks are finished before the client goes out of scope.
    account.clientReader = &client;
    auto oldRun = shell.reload(false);
    ASSERT_EQ(client.heldCount(), 1);
    shell.selectBusiness(u"b2"_s);
    auto newRun = shell.reload(false);
    ASSERT_EQ(client.heldCount(), 2);
    EXPECT_EQ(client.requests[1].query.value(u"brand_id"_s), u"b2"_s);

    // The newer read is answered first, so the answer for b1 comes last and would win if the shell
    // took plans in order of arrival.
    client.held(1).answer(planAnswer("b2_plan"));
    client.held(0).answer(planAnswer("b1_plan"));
    test::runTask(std::move(oldRun));
    test::runTask(std::move(newRun));
    EXPECT_EQ(shell.plan()->planID, u"b2_plan"_s);
}

TEST_F(ShellReloadTest, APlanThatCannotBeReadHidesTheCard)
{
    reload();
    ASSERT_TRUE(shell.plan());

    account.backend.fail(PlanSummary::readPath, std::make_exception_ptr(SessionError::http(502)));
    reload();
    EXPECT_EQ(shell.plan(), std::nullopt);

    // A good plan is put back in between, so that the next empty result cannot be left over from
    // the 502.
    account.backend.answer(PlanSummary::readPath, planAnswer("pro_v1"));
    reload();
    ASSERT_TRUE(shell.plan());
    account.backend.answer(PlanSummary::readPath, R"({"data":{"plan_id":"p"}})");
    reload();
    EXPECT_EQ(shell.plan(), std::nullopt);

    // Without a session client nothing is read.
    account.clientReader = nullptr;
    account.backend.requests.clear();
    reload();
    EXPECT_EQ(shell.plan(), std::nullopt);
    // The plan was already empty before this reload, so it is the count that shows no read was
    // tried.
    EXPECT_EQ(planReads(), 0);
}
