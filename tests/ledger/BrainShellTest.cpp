/*
 * Checks when the shell loads, skips, reloads or clears the ledger, using a hand-moved clock and
 * prepared backend answers. A reload goes through the shell to its ledger store, and the number of
 * overview requests shows whether a load really ran. Ages add up across the steps of a test, so
 * the order of the clock moves matters.
 */
#include "ledger/BrainStore.h"

#include "LedgerFixtures.h"
#include "support/RunTask.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const Brand one{u"brand-1"_s, u"One"_s, std::nullopt, std::nullopt};
const Brand two{u"brand-2"_s, u"Two"_s, std::nullopt, std::nullopt};

class BrainShellTest : public test::ShellFixture
{
protected:
    BrainShellTest()
    {
        // Only the first entry names its type; the bare braces after it take theirs from it.
        for (const auto &[path, fixture] : {std::pair{u"/brain/recovery/readiness"_s, u"readiness.json"_s},
                                            {u"/brain/ledger/overview"_s, u"overview.json"_s},
                                            {u"/brain/ledger/crosscheck"_s, u"crosscheck.json"_s},
                                            {u"/brain/ledger/decisions"_s, u"decisions.json"_s}})
            account.backend.answer(path, test::ledgerFixture(fixture));
        account.backend.answer(u"/billing/entitlement"_s, "{}");
        // The ledger is loaded only while its section is open, so the tests start there.
        shell.setSection(ShellSection::brain);
    }

    // A ledger load reads the overview once, so this count equals the number of loads.
    int overviewReads() const { return reads(u"/brain/ledger/overview"_s); }
};

} // namespace

TEST_F(BrainShellTest, ReloadLoadsTheSelectedBusinessUnlessFresh)
{
    account.signIn({one, two});
    reload();
    EXPECT_EQ(shell.brain().brandID(), u"brand-1"_s);
    EXPECT_TRUE(shell.brainFresh(u"brand-1"_s));
    EXPECT_FALSE(shell.brainFresh(u"brand-2"_s));
    EXPECT_EQ(overviewReads(), 1);

    // At 119 seconds the ledger is still fresh and a plain reload is skipped, but a forced one
    // reads anyway and restarts the age. The next 120 seconds therefore count from the forced
    // load, and at exactly 120 it is no longer fresh.
    clock.advance(119s);
    reload();
    EXPECT_EQ(overviewReads(), 1);
    reload(true);
    EXPECT_EQ(overviewReads(), 2);
    clock.advance(120s);
    EXPECT_FALSE(shell.brainFresh(u"brand-1"_s));
    reload();
    EXPECT_EQ(overviewReads(), 3);

    shell.selectBusiness(u"brand-2"_s);
    reload();
    EXPECT_EQ(shell.brain().brandID(), u"brand-2"_s);
}

TEST_F(BrainShellTest, OtherSectionsLeaveTheLedgerAlone)
{
    account.signIn({one});
    shell.setSection(ShellSection::ask);
    account.backend.answer(u"/ai/connection"_s, "{}");
    reload();
    EXPECT_EQ(shell.brain().brandID(), std::nullopt);
    EXPECT_EQ(overviewReads(), 0);
}

TEST_F(BrainShellTest, NoSessionClearsTheLedgerButKeepsTheRange)
{
    account.signIn({one});
    reload();
    test::runTask(shell.brain().setRange(BrainLedger::Range::d30));
    // Ending the session drops the business and its figures, while the chosen range is kept for
    // the next one.
    account.set(AccountSessionState::signedOut, false, {});
    reload();
    EXPECT_EQ(shell.brain().brandID(), std::nullopt);
    EXPECT_EQ(shell.brain().overview(), std::nullopt);
    EXPECT_EQ(shell.brain().range(), BrainLedger::Range::d30);
}

TEST_F(BrainShellTest, ActivationReloadsALedgerOverFiveMinutesOld)
{
    account.signIn({one});
    // A ledger that was not loaded yet is not stale, so activation does not start the first load.
    test::runTask(shell.reloadIfStale());
    EXPECT_EQ(overviewReads(), 0);

    reload();
    // The limit is exclusive: at 300 seconds nothing is read, at 301 the ledger loads again.
    clock.advance(300s);
    test::runTask(shell.reloadIfStale());
    EXPECT_EQ(overviewReads(), 1);
    clock.advance(1s);
    test::runTask(shell.reloadIfStale());
    EXPECT_EQ(overviewReads(), 2);
}
