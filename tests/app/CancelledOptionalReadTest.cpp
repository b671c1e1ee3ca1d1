/*
 * Runs a table of loads in which one read ends in CancelledError. A case names the path to cancel
 * and a function that runs the load; the loop gives it a new fake API with that path already
 * failing. Three cases expect the error to come out of the load, while the plan and ad account
 * cases let the load return and look at the model's state. Afterwards the loop checks that the
 * path was requested, so a case cannot pass by never reaching its read.
 */
#include "app/ShellModel.h"
#include "changes/CampaignChangeModel.h"
#include "kit/Error.h"
#include "metrics/BusinessContext.h"
#include "metrics/ExchangeRateStore.h"
#include "metrics/GoalsPace.h"
#include "session/SessionError.h"
#include "shell/ShellFakes.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using kivo::test::runTask;

// A read that was cancelled never answered: the part it feeds is not "absent", the load
// it belongs to ends (a load that never throws ends quietly, keeping what it showed).
TEST(CancelledOptionalReadTest, EndsTheLoadInsteadOfCountingAsAbsent)
{
    struct Case
    {
        const char *name;
        QString cancelled;
        std::function<void(test::FakeAPI &)> run;
    };
    const Case cases[] = {
        {"business context", u"/brain/recovery/readiness"_s,
         [](test::FakeAPI &api) {
             BusinessContexts contexts;
             EXPECT_THROW(runTask(contexts.context(api, u"b1"_s)), CancelledError);
         }},
        {"exchange rates", u"/fx/rates"_s,
         [](test::FakeAPI &api) {
             test::ManualClock clock;
             ExchangeRateStore store(nullptr, clock);
             EXPECT_THROW(runTask(store.table(api)), CancelledError);
         }},
        {"goals month", u"/overview/metrics"_s,
         [](test::FakeAPI &api) {
             // The goals are answered in full, so the cancelled metrics read is what ends this
             // load.
             api.answer(u"/goals"_s, R"({"data": {"currency": "INR", "today": "2024-06-10", "storage_ready": true,
                 "goals": {"monthly_budget": 300000}}})");
             EXPECT_THROW(runTask(GoalsPace::fetch(api, u"b1"_s)), CancelledError);
         }},
        {"plan", PlanSummary::readPath,
         [](test::FakeAPI &api) {
             test::FakeShellWorkspace workspace;
             test::FakeShellAccount account;
             test::ManualClock clock;
             account.clientReader = &api;
             account.signIn({{u"b1"_s, u"One"_s, std::nullopt, std::nullopt}});
             test::TestSeams seams;
             ShellModel shell{workspace, account, seams, clock};
             // Replaces the failure set by the loop: the first reload must succeed so that there
             // is a plan to keep when the second one is cancelled.
             api.answer(PlanSummary::readPath, R"({"data":{"plan_id":"pro_v1","plan":{"name":"Plan"}}})");
             runTask(shell.reload(false));
             // A fatal check inside a lambda leaves only the lambda; the loop still goes on to its
             // path check and the next case.
             ASSERT_TRUE(shell.plan());
             api.fail(PlanSummary::readPath, std::make_exception_ptr(CancelledError()));
             runTask(shell.reload(true));
             EXPECT_TRUE(shell.plan()) << "the plan shown stays";
         }},
        {"ad account choice", CampaignChangeModel::accountsPath,
         [](test::FakeAPI &api) {
             // This refusal is what sends the model on to read the list of accounts, the read that
             // is cancelled here.
             api.fail(
                 CampaignChangeModel::targetPath,
                 std::make_exception_ptr(WriteRefusal(409, u"one_explicit_meta_account_required"_s, std::nullopt)));
             ChangeReviews reviews(api);
             CampaignChangeModel model(reviews, u"b1"_s, u"12345"_s);
             runTask(model.load());
             // Shown as a cancelled campaign read, not as "no account to offer".
             EXPECT_EQ(model.targetProblem(), AdChanges::failureText(std::make_exception_ptr(CancelledError())));
             EXPECT_FALSE(model.checking());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeAPI api;
        // Set before the case runs, so that a case can override it, as the plan one does.
        api.fail(c.cancelled, std::make_exception_ptr(CancelledError()));
        c.run(api);
        EXPECT_TRUE(api.paths().contains(c.cancelled));
    }
}
