/*
 * Checks that reloading the shell in its ads section opens the change store for the signed-in
 * brand, with the flag taken from the connection status. Signing out leaves the store without a
 * brand.
 */
#include "changes/AdChangesStore.h"
#include "support/RunTask.h"
#include "support/ShellFixture.h"

#include "../ads/AdsFixtures.h"
#include "AdChangesFixtures.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const Brand demo{test::adsBrand, u"Demo"_s, std::nullopt, std::nullopt};
const Brand other{u"brand_other"_s, u"Other"_s, std::nullopt, std::nullopt};

class ChangesShellTest : public test::ShellFixture
{
protected:
    ChangesShellTest()
    {
        // The answers are in place before a test signs in and reloads, as one reload reads the
        // ads, the entitlement and the log.
        test::answerAdsReads(account.backend);
        account.backend.answer(u"/billing/entitlement"_s, "{}");
        account.backend.answer(AdChangesStore::logPath, test::logOf(test::logEntry(u"1"_s)));
        shell.setSection(ShellSection::ads);
    }

    int logReads() const { return reads(AdChangesStore::logPath); }
};

} // namespace

TEST_F(ChangesShellTest, TheAdsLoadOpensTheChangeStoreWithItsFlag)
{
    account.signIn({demo, other});
    test::runTask(shell.reload(false));
    EXPECT_EQ(shell.changes().brandID(), test::adsBrand);
    EXPECT_TRUE(shell.changes().enabled());
    ASSERT_TRUE(shell.changes().entries()) << shell.changes().problem().value_or(QString()).toStdString();
    EXPECT_EQ(shell.changes().entries()->size(), 1);

    test::runTask(shell.reload(false));
    EXPECT_EQ(logReads(), 1);
    // An ordinary reload leaves the fresh log alone; a forced one reads it again, which makes two
    // reads.
    test::runTask(shell.reload(true));
    EXPECT_EQ(logReads(), 2);

    account.backend.answer(u"/connect/status"_s, R"({"data":{"ad_changes_enabled":false}})");
    test::runTask(shell.reload(true));
    // Once the flag is off, the entries already read are dropped too.
    EXPECT_FALSE(shell.changes().enabled());
    EXPECT_FALSE(shell.changes().entries());

    shell.setSection(ShellSection::home);
    account.set(AccountSessionState::signedOut, false, {});
    test::runTask(shell.reload(false));
    EXPECT_FALSE(shell.changes().brandID());
}
