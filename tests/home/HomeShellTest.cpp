/*
 * Checks that the shell loads whichever section is open and keeps the result in that section's
 * store. The fixture registers the answers and signs in with one business; each test then picks
 * its section and period and runs a reload.
 */
#include "home/HomeSnapshot.h"
#include "home/SalesScreenData.h"

#include "home/HomeFixtures.h"
#include "support/RunTask.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

const Brand one{u"b1"_s, u"One"_s, std::nullopt, std::nullopt};

// Signs in with a single business. The answers are registered before signIn, so any request from
// then on finds one.
class HomeShellTest : public test::ShellFixture
{
protected:
    HomeShellTest()
    {
        test::answerHome(account.backend);
        account.backend.answer(u"/billing/entitlement"_s, "{}");
        account.signIn({one});
    }
};

} // namespace

TEST_F(HomeShellTest, HomeLoadsThroughTheAccountAndSetsTheDot)
{
    // No section is set first, so this relies on Home being the one that is open after sign-in.
    test::runTask(shell.reload(false));
    const auto *home = shell.screenStore<HomeSnapshot>(ShellSection::home);
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->snapshot());
    EXPECT_EQ(home->snapshot()->tiles.size(), 4);
    EXPECT_EQ(home->status(), ScreenStatus::ready());
    // Meta is stale in the readiness answer.
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::attention);
    // The Sales store exists but stays empty, because the reload fetches only the open section.
    EXPECT_FALSE(shell.screenStore<SalesScreenData>(ShellSection::sales)->snapshot());
}

TEST_F(HomeShellTest, SalesLoadsWithThePeriod)
{
    // Section and period are set before the reload so that the load uses them; the label checked
    // below carries the 30 days.
    shell.setSection(ShellSection::sales);
    shell.setDays(30);
    test::runTask(shell.reload(false));
    const auto *sales = shell.screenStore<SalesScreenData>(ShellSection::sales);
    ASSERT_TRUE(sales && sales->snapshot());
    EXPECT_EQ(sales->snapshot()->view.lead.label, u"Store sales \u00B7 last 30 days"_s);
    // Freshness is asked for the same business and period that were loaded, against the fixture's
    // own clock.
    EXPECT_TRUE(sales->isFresh(u"b1"_s, 30, 120, clock.now()));
}
