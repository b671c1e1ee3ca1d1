/*
 * Puts a SignedInShellAccount over a PelorinAccount whose page is a fake, with the responder
 * playing the server. The session becomes signed in once the page has finished loading, the clock
 * has moved on and the events have been run. After that, reads made through the shell account
 * appear as calls on the page, where the tests look at their paths or count them.
 */
#include "shell/SignedInShellAccount.h"

#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace std::chrono_literals;

TEST(SignedInShellAccountTest, PassesTheAccountsStateOnAndReadsThroughItsSessionClient)
{
    test::ManualClock clock;
    auto *page = new test::FakeAccountPage;
    // Declared before the account, as the responder writes to it through a reference while the
    // account makes calls.
    QStringList paths;
    // A returned value answers the call at once; nullopt leaves it pending.
    page->responder = [&](const test::FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
        // The endpoint is recorded because it includes the query, which the last check needs;
        // path() is matched without it.
        paths.append(call.endpoint());
        if (call.path() == "/auth/me"_L1)
            return test::fetchResult(200, R"({"id":"u1","name":"Ana","email":"ana@example.com"})");
        if (call.path() == "/brands"_L1)
            return test::fetchResult(200, R"({"data":[{"brand_id":"b1","name":"One"}]})");
        if (call.path() == "/billing/entitlement"_L1)
            return test::fetchResult(200, R"({"data":{"plan_id":"free_v1","plan":{"name":"Free"}}})");
        return std::nullopt;
    };
    PelorinAccount account(page, PelorinAccount::SessionTiming{}, clock);
    SignedInShellAccount shellAccount(account);
    int changes = 0;
    QObject::connect(&shellAccount, &ShellAccount::changed, [&] { ++changes; });
    EXPECT_EQ(shellAccount.sessionState(), AccountSessionState::restoring);
    EXPECT_FALSE(shellAccount.hasUser());

    // The order matters: the load has to finish before the clock moves, and the sign-in answers
    // arrive only while events are run.
    page->finishLoad();
    clock.advance(250ms);
    test::drainEvents();
    ASSERT_EQ(shellAccount.sessionState(), AccountSessionState::signedIn);
    EXPECT_TRUE(shellAccount.hasUser());
    ASSERT_EQ(shellAccount.brands().size(), 1);
    EXPECT_EQ(shellAccount.brands().first().brandID, u"b1"_s);
    EXPECT_GT(changes, 0);

    ASSERT_TRUE(shellAccount.client());
    const auto answer =
        test::runTask(shellAccount.client()->response(u"/billing/entitlement"_s, {{u"brand_id"_s, u"b1"_s}}));
    EXPECT_TRUE(answer.data.contains("free_v1"));
    EXPECT_TRUE(paths.last().endsWith("/api/v1/billing/entitlement?brand_id=b1"_L1)) << paths.last().toStdString();
}

TEST(SignedInShellAccountTest, AReadStartedAfterASignOutJoinsNoReadOfTheEndedSession)
{
    test::ManualClock clock;
    auto *page = new test::FakeAccountPage;
    // Shared by the user check and the refresh. Setting it to 401 makes both fail, so the session
    // cannot be renewed and ends signed out.
    int status = 200;
    page->responder = [&](const test::FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
        if (call.path() == "/auth/me"_L1)
            return test::fetchResult(status, R"({"id":"u1","name":"Ana","email":"ana@example.com"})");
        if (call.path() == "/auth/refresh"_L1)
            return test::fetchResult(status, "{}");
        if (call.path() == "/brands"_L1)
            return test::fetchResult(200, R"({"data":[{"brand_id":"b1","name":"One"}]})");
        // Held: the read is still out when the session ends.
        return std::nullopt;
    };
    const auto goalReads = [&] {
        int count = 0;
        for (const auto &call : page->calls)
            count += call->path() == "/goals"_L1;
        return count;
    };
    PelorinAccount account(page, PelorinAccount::SessionTiming{}, clock);
    SignedInShellAccount shellAccount(account);
    page->finishLoad();
    clock.advance(250ms);
    test::drainEvents();
    ASSERT_EQ(shellAccount.sessionState(), AccountSessionState::signedIn);

    // The task is kept in a variable so that this read is still out when the session ends.
    auto before = shellAccount.api().response(u"/goals"_s, {{u"brand_id"_s, u"b1"_s}});
    test::drainEvents();
    ASSERT_EQ(goalReads(), 1);

    status = 401;
    test::runTask(account.restore());
    ASSERT_EQ(shellAccount.sessionState(), AccountSessionState::signedOut);

    auto after = shellAccount.api().response(u"/goals"_s, {{u"brand_id"_s, u"b1"_s}});
    test::drainEvents();
    // Path and query are the same as in the first read, so joining reads by request alone would
    // leave the count at 1.
    EXPECT_EQ(goalReads(), 2);

    // Answers what is still pending, so the two reads can finish while the account exists.
    for (const auto &call : page->pending())
        call->result.resolve(test::fetchResult(200, "{}"));
    test::drainEvents();
}
