/*
 * Checks when two loads may share one read of the goals. A load takes a mark when it begins and
 * passes it to fetch(); an answer is shared if its read started after that mark and was for the
 * same business. A read already out when the load began may miss a change made in between, so that
 * load reads for itself. The fake API counts the reads and can hold or fail them.
 */
#include "metrics/SharedGoals.h"

#include "kit/Error.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

const QByteArray goalsAnswer = R"({"data": {"currency": "INR", "today": "2024-06-10", "storage_ready": true,
    "goals": {"monthly_budget": 300000}}})";

class SharedGoalsTest : public ::testing::Test
{
protected:
    SharedGoalsTest()
    {
        api.answer(u"/goals"_s, goalsAnswer);
        api.answer(u"/overview/metrics"_s, R"({"data": {"spend": {"value": 120000}}, "meta": {"brand_id": "b1"}})");
    }

    std::optional<GoalsPace::FetchResult> fetch(SharedGoals::Mark begun, const QString &brandID = u"b1"_s)
    {
        return test::runTask(goals.fetch(api, brandID, begun));
    }

    test::FakeAPI api;
    SharedGoals goals;
};

} // namespace

TEST_F(SharedGoalsTest, TwoLoadsThatBeganBeforeTheReadShareItAndALaterLoadReadsAgain)
{
    // The tray's load and Home's begin; the tray asks first, Home once the answer is in.
    const SharedGoals::Mark tray = goals.mark();
    const SharedGoals::Mark home = goals.mark();
    const auto first = fetch(tray);
    const auto second = fetch(home);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->view, second->view);
    EXPECT_EQ(api.reads(u"/goals"_s), 1);
    EXPECT_EQ(api.reads(u"/overview/metrics"_s), 1);

    // A refresh is a load that begins after the answer: it reads again, and so does
    // another business.
    ASSERT_TRUE(fetch(goals.mark()));
    EXPECT_EQ(api.reads(u"/goals"_s), 2);
    EXPECT_EQ(api.reads(u"/overview/metrics"_s), 2);
    const SharedGoals::Mark other = goals.mark();
    // The prepared metrics answer names b1, not b2, so just the count of goals reads is checked.
    fetch(other, u"b2"_s);
    EXPECT_EQ(api.reads(u"/goals"_s), 3);
}

TEST_F(SharedGoalsTest, ALoadThatBeganWhileTheReadWasOutReadsItsOwn)
{
    api.hold(u"/goals"_s);
    auto early = goals.fetch(api, u"b1"_s, goals.mark());
    // Lets the first fetch get as far as the held read before the next mark is taken.
    test::drainEvents();
    // This mark is newer than the start of the first read, so that read's answer will not do for
    // it.
    const SharedGoals::Mark refresh = goals.mark();
    auto late = goals.fetch(api, u"b1"_s, refresh);
    test::drainEvents();
    EXPECT_EQ(api.waiting(u"/goals"_s), 2);
    api.release(u"/goals"_s);
    EXPECT_TRUE(test::runTask(std::move(early)));
    EXPECT_TRUE(test::runTask(std::move(late)));
    EXPECT_EQ(api.reads(u"/overview/metrics"_s), 2);
}

TEST_F(SharedGoalsTest, ACancelledReadIsNotHandedOn)
{
    api.fail(u"/goals"_s, std::make_exception_ptr(CancelledError()));
    const SharedGoals::Mark tray = goals.mark();
    const SharedGoals::Mark home = goals.mark();
    // The mark of home is older than this read, so a finished answer would have been shared; the
    // cancellation concerns the tray's load alone.
    EXPECT_THROW(fetch(tray), CancelledError);
    api.answer(u"/goals"_s, goalsAnswer);
    EXPECT_TRUE(fetch(home));
    EXPECT_EQ(api.reads(u"/goals"_s), 2);
}
