/*
 * Follows monthly goals from the server's answer to the texts shown for them. A goals answer
 * decodes to a View, whose date fixes how much of the month has passed; lines() scales the month's
 * figures up to a full month and judges them against the goals, and menuLine() and Card::make()
 * condense the result. The last tests run fetch() against a fake API, where the goals must be read
 * first because their date sets the range of the metrics request. A failure there loses
 * everything, while a failure of the month is carried inside the result.
 */
#include "metrics/GoalsPace.h"

#include "kit/DecodingError.h"
#include "kit/Error.h"
#include "metrics/Money.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::GoalsPace;

namespace {

QString rupees(double amount)
{
    return Money::format(amount, u"INR"_s, 0);
}

QString compactRupees(double amount)
{
    return Money::compact(amount, u"INR"_s);
}

View viewWith(Goals goals, const QString &today = u"2024-06-10"_s)
{
    return View{goals, u"INR"_s, today, true};
}

Month month(std::optional<double> spend, std::optional<double> revenue = {}, std::optional<double> profit = {},
            std::optional<double> purchases = {}, bool salesTrusted = true)
{
    return Month{spend, revenue, profit, purchases, salesTrusted};
}

// The date is day 10 of a 30-day month, so the projection is three times the spend given here.
// value(0) yields a default Line if the list is empty, which lets a failed size check be reported
// without an out-of-range access.
Line budgetLine(double spend)
{
    Goals goals;
    goals.monthlyBudget = 300000;
    const auto built = lines(viewWith(goals), month(spend), u"2024-06-10"_s, rupees);
    EXPECT_EQ(built.size(), 1);
    return built.value(0);
}

// The placeholder texts "actual" and "goal" show in a menu text when it takes the line's
// ready-made strings, whereas figure and goalValue show when it formats the numbers itself.
Line lineWith(Key key, Tone tone, double figure = 0, double goalValue = 0)
{
    Line line;
    line.key = key;
    line.tone = tone;
    line.figure = figure;
    line.goalValue = goalValue;
    line.actual = u"actual"_s;
    line.goal = u"goal"_s;
    return line;
}

} // namespace

TEST(GoalsPaceTest, DecodesTheGoalsAnswer)
{
    // A goal of the wrong JSON type is dropped on its own: the string "500000" and the boolean
    // true leave monthlySales and monthlyProfit unset, while the budget and the daily cap survive.
    const auto view = View::decode(R"({"data": {"currency": "INR", "today": "2024-06-10", "storage_ready": true,
        "goals": {"monthly_budget": 300000, "monthly_sales": "500000", "monthly_profit": true, "daily_cap": 9000}}})");
    ASSERT_TRUE(view);
    Goals expected;
    expected.monthlyBudget = 300000;
    expected.dailyCap = 9000;
    EXPECT_EQ(*view, (View{expected, u"INR"_s, u"2024-06-10"_s, true}));

    // The "data" wrapper is optional, and the currency is kept exactly as sent, blank included.
    // Null goals and an empty goals object must stay distinct: the first means no goals at all,
    // the second a set with nothing filled in, and Card::make() treats them differently.
    const auto unwrapped = View::decode(R"({"currency": " inr", "today": "", "storage_ready": false, "goals": null})");
    ASSERT_TRUE(unwrapped);
    EXPECT_EQ(*unwrapped, (View{std::nullopt, u" inr"_s, QString(), false}));
    EXPECT_EQ(View::decode(R"({"currency": "INR", "today": "x", "storage_ready": true, "goals": {}})")->goals, Goals{});

    // Outside the goals the types are strict. storage_ready must be a real boolean, so neither
    // "true" nor 1 passes, and a missing currency type match, date or flag fails the whole view.
    for (const char *bad : {R"({"currency": "INR", "today": "2024-06-10", "storage_ready": "true"})",
                            R"({"currency": "INR", "today": "2024-06-10", "storage_ready": 1})",
                            R"({"currency": "INR", "today": "2024-06-10"})",
                            R"({"currency": 5, "today": "2024-06-10", "storage_ready": true})",
                            R"({"currency": "INR", "storage_ready": true})", R"({"data": null})", "true", "not json"})
        EXPECT_FALSE(View::decode(bad)) << bad;
}

TEST(GoalsPaceTest, MonthSoFarNeedsARealDateInFixedForm)
{
    // The three values are the first day of the month, the days elapsed with today counted, and
    // the length of the month. Leap years matter: 29 February exists in 2024 but is refused for
    // 2023 below.
    EXPECT_EQ(monthSoFar(u"2024-02-29"_s), (MonthSoFar{u"2024-02-01"_s, 29, 29}));
    EXPECT_EQ(monthSoFar(u"2023-02-28"_s), (MonthSoFar{u"2023-02-01"_s, 28, 28}));
    EXPECT_EQ(monthSoFar(u"2024-06-01"_s), (MonthSoFar{u"2024-06-01"_s, 1, 30}));
    EXPECT_EQ(monthSoFar(u"2024-12-31"_s), (MonthSoFar{u"2024-12-01"_s, 31, 31}));
    for (const QString &bad : {u"2024-02-30"_s, u"2023-02-29"_s, u"2024-2-05"_s, u"2024-13-01"_s, u"2024-00-10"_s,
                               u"2024-06-00"_s, u"2024-06-1x"_s, u"2024/06/10"_s, u""_s, u"2024-06-100"_s})
        EXPECT_FALSE(monthSoFar(bad)) << bad.toStdString();
}

TEST(GoalsPaceTest, BudgetLineIsBadOnlyWhenProjectedOver)
{
    // 120,000 in 10 of 30 days projects to 120,000 / 10 × 30 = 360,000, which is 60,000 over the
    // goal of 300,000. Progress instead compares the spend so far with the goal: 120,000 / 300,000
    // = 0.4.
    const Line over = budgetLine(120000);
    EXPECT_EQ(over.label, u"Ad budget"_s);
    EXPECT_EQ(over.actual, u"₹1,20,000"_s);
    EXPECT_EQ(over.goal, u"₹3,00,000"_s);
    EXPECT_EQ(over.detail, u"On pace to spend ₹3,60,000, ₹60,000 over budget"_s);
    EXPECT_EQ(over.tone, Tone::bad);
    EXPECT_EQ(over.progress, 0.4);
    EXPECT_EQ(over.figure, 360000);
    EXPECT_EQ(over.goalValue, 300000);

    // 80,000 projects to 240,000, or 80 % of the budget. That is low enough to mention the gap,
    // but underspending keeps the neutral tone.
    const Line under = budgetLine(80000);
    EXPECT_EQ(under.detail, u"On pace to spend ₹2,40,000, ₹60,000 under budget"_s);
    EXPECT_EQ(under.tone, Tone::neutral);

    EXPECT_EQ(budgetLine(100000).detail, u"On pace to spend ₹3,00,000"_s);
    // The bounds are strict: exactly 105 % and exactly 85 % read plainly.
    EXPECT_EQ(budgetLine(105000).detail, u"On pace to spend ₹3,15,000"_s);
    EXPECT_EQ(budgetLine(85000).detail, u"On pace to spend ₹2,55,000"_s);
    EXPECT_EQ(budgetLine(105000).tone, Tone::neutral);
    // The spend is already past the budget here, 400,000 of 300,000, so progress is capped at 1.
    EXPECT_EQ(budgetLine(400000).progress, 1.0);
}

TEST(GoalsPaceTest, SalesProfitAndRatioLines)
{
    Goals goals;
    goals.monthlySales = 280;
    goals.monthlyProfit = 100;
    goals.targetROAS = 2;
    goals.targetCPA = 10;
    // 28 of 28 days: the projection is the month so far.
    const auto built = lines(viewWith(goals, u"2023-02-28"_s), month(140, 280, 90, 14), u"2023-02-28"_s, rupees);
    // Day 28 of 28 makes the projection equal the actual figure. Sales of 280 meet their goal
    // exactly and count as good, while profit of 90 against 100 is bad. The ratios are 280 / 140 =
    // 2.00 and 140 / 14 = 10, and reaching the goal exactly is good for both. Ratios carry no
    // progress, hence the nullopt.
    ASSERT_EQ(built.size(), 4);

    EXPECT_EQ(built[0],
              (Line{Key::monthlySales, u"Sales"_s, u"₹280"_s, u"₹280"_s, u"On pace for ₹280"_s, Tone::good, 1.0}));
    EXPECT_EQ(built[1], (Line{Key::monthlyProfit, u"Profit"_s, u"₹90"_s, u"₹100"_s, u"On pace for ₹90, ₹10 short"_s,
                              Tone::bad, 0.9}));
    EXPECT_EQ(built[2],
              (Line{Key::targetROAS, u"Return on ad spend"_s, u"2.00"_s, u"2.00"_s,
                    u"Store sales ÷ all ad spend this month, at or above the goal"_s, Tone::good, std::nullopt}));
    EXPECT_EQ(built[3], (Line{Key::targetCPA, u"Cost per order"_s, u"₹10"_s, u"₹10"_s,
                              u"All ad spend ÷ orders this month, at or under the goal"_s, Tone::good, std::nullopt}));
    // figure is checked separately because the comparisons above cannot cover it: the expected
    // lines leave it at its default, yet it is 2 in one line and 10 in the other.
    EXPECT_EQ(built[2].figure, 2);
    EXPECT_EQ(built[3].figure, 10);

    // Both ratios now miss, in opposite directions: 200 / 140 is 1.43, below the goal of 2, and
    // 140 / 7 is 20, above the goal of 10.
    const auto missed = lines(viewWith(goals, u"2023-02-28"_s), month(140, 200, 90, 7), u"2023-02-28"_s, rupees);
    EXPECT_EQ(missed[2].detail, u"Store sales ÷ all ad spend this month, under the goal"_s);
    EXPECT_EQ(missed[2].actual, u"1.43"_s);
    EXPECT_EQ(missed[3].detail, u"All ad spend ÷ orders this month, over the goal"_s);
    EXPECT_EQ(missed[3].tone, Tone::bad);
}

TEST(GoalsPaceTest, LinesNeedTheirFiguresAndTrustedSales)
{
    Goals goals;
    goals.monthlyBudget = 1000;
    goals.monthlySales = 1000;
    goals.monthlyProfit = 1000;
    goals.targetROAS = 2;
    goals.targetCPA = 10;
    const auto keysOf = [](const QList<Line> &built) {
        QList<Key> keys;
        for (const Line &line : built)
            keys.append(line.key);
        return keys;
    };
    const View view = viewWith(goals);
    // Untrusted sales remove the sales line and the return on ad spend derived from them. Profit
    // and cost per order do not depend on that flag and stay.
    EXPECT_EQ(keysOf(lines(view, month(100, 300, 50, 5, false), view.today, rupees)),
              (QList<Key>{Key::monthlyBudget, Key::monthlyProfit, Key::targetCPA}));
    // A ratio disappears when its divisor is zero: spend for the return, orders for the cost. A
    // budget line with zero spend is still valid.
    EXPECT_EQ(keysOf(lines(view, month(0, 300, 50, 0), view.today, rupees)),
              (QList<Key>{Key::monthlyBudget, Key::monthlySales, Key::monthlyProfit}));
    EXPECT_TRUE(lines(view, month(std::nullopt), view.today, rupees).isEmpty());
    EXPECT_TRUE(lines(viewWith(Goals{}), month(100, 300, 50, 5), view.today, rupees).isEmpty());
    EXPECT_TRUE(lines(view, month(100, 300, 50, 5), u"2024-02-30"_s, rupees).isEmpty());
}

TEST(GoalsPaceTest, MenuLinePrefersAnOffPaceGoal)
{
    const auto chosen = [](QList<Line> built) { return menuLine(built, compactRupees); };
    // A bad line wins even when it comes last. Cost per order has no projection, so its text
    // compares the current figure with the goal, both formatted compactly.
    EXPECT_EQ(chosen({lineWith(Key::monthlyBudget, Tone::neutral), lineWith(Key::monthlySales, Tone::good),
                      lineWith(Key::targetCPA, Tone::bad, 250, 200)}),
              (MenuLine{u"Cost per order ₹250 this month, goal ₹200"_s, Tone::bad}));
    // Without a bad line, a good one is preferred to a neutral one.
    EXPECT_EQ(chosen({lineWith(Key::monthlyBudget, Tone::neutral),
                      lineWith(Key::monthlyProfit, Tone::good, 1'250'000, 1'000'000)}),
              (MenuLine{u"Profit: on pace for ₹12.5L of ₹10L this month"_s, Tone::good}));
    EXPECT_EQ(chosen({lineWith(Key::monthlyBudget, Tone::neutral, 360000, 300000)}),
              (MenuLine{u"Ad budget: on pace to spend ₹3.6L of ₹3L this month"_s, Tone::neutral}));
    // Among good lines, one that has a projection is chosen over a ratio, even though the ratio
    // comes first in the list.
    EXPECT_EQ(
        chosen({lineWith(Key::targetCPA, Tone::good), lineWith(Key::monthlySales, Tone::good, 12'000'000, 10'000'000)}),
        (MenuLine{u"Sales: on pace for ₹1.2Cr of ₹1Cr this month"_s, Tone::good}));
    // Return on ad spend is not money, so its text reuses the line's own strings instead of
    // passing the figures to the compact formatter.
    EXPECT_EQ(chosen({lineWith(Key::targetROAS, Tone::bad)}),
              (MenuLine{u"Return on ad spend actual this month, goal goal"_s, Tone::bad}));
    EXPECT_EQ(chosen({}), std::nullopt);
}

TEST(GoalsPaceTest, CardChoosesPaceInvitationOrFailure)
{
    Goals goals;
    goals.monthlyBudget = 300000;
    goals.monthlySales = 100;
    goals.monthlyProfit = 1000000;
    const View view = viewWith(goals);
    const MonthResult read = month(120000, 1000, 10);
    const MonthResult failed = std::make_exception_ptr(URLError(URLError::Code::badServerResponse));

    // The order of the decisions shows in these cases. No view or unready storage gives no card;
    // absent goals give the invitation even with a bad date and a failed month; only then does an
    // unreal date suppress the card. A month that failed and one that was not read are both
    // reported as monthFailed.
    EXPECT_EQ(Card::make(std::nullopt, read, rupees), std::nullopt);
    EXPECT_EQ(Card::make(View{goals, u"INR"_s, view.today, false}, read, rupees), std::nullopt);
    EXPECT_EQ(Card::make(View{std::nullopt, u"INR"_s, u"bad"_s, true}, failed, rupees)->kind, Card::Kind::invite);
    EXPECT_EQ(Card::make(viewWith(goals, u"2024-02-30"_s), read, rupees), std::nullopt);
    EXPECT_EQ(Card::make(view, failed, rupees)->kind, Card::Kind::monthFailed);
    EXPECT_EQ(Card::make(view, std::nullopt, rupees)->kind, Card::Kind::monthFailed);

    // On day 10 of 30 the figures triple: spend 360,000 exceeds 300,000, sales of 3,000 clear 100,
    // and profit of 30 falls short of 1,000,000. That makes two goals off pace.
    const auto pace = Card::make(view, read, rupees);
    ASSERT_TRUE(pace);
    EXPECT_EQ(pace->kind, Card::Kind::pace);
    EXPECT_EQ(pace->elapsed, 10);
    EXPECT_EQ(pace->days, 30);
    EXPECT_EQ(pace->lines.size(), 3);
    EXPECT_EQ(pace->off, 2); // budget over, profit short; sales on pace

    // Goals that exist but are unset still give a pace card, with no lines.
    const auto waiting = Card::make(viewWith(Goals{}), read, rupees);
    EXPECT_EQ(*waiting, (Card{Card::Kind::pace, 10, 30, {}, 0}));
}

TEST(GoalsPaceTest, CardTexts)
{
    EXPECT_EQ(Card::offLine(1), u"One goal is off pace this month."_s);
    EXPECT_EQ(Card::offLine(2), u"2 goals are off pace this month."_s);
    EXPECT_EQ(Card::offLine(0), u"0 goals are off pace this month."_s);
    EXPECT_EQ(Card::inviteTitle(), u"Set your goals."_s);
    EXPECT_TRUE(Card::waitingBody().endsWith(u"They appear once today’s numbers arrive."_s));
}

namespace {

const QByteArray goalsAnswer = R"({"data": {"currency": "INR", "today": "2024-06-10", "storage_ready": true,
    "goals": {"monthly_budget": 300000}}})";

std::optional<FetchResult> fetchFor(test::FakeAPI &api)
{
    return test::runTask(fetch(api, u"b1"_s));
}

// Tells which exception type the month carries by rethrowing the stored pointer. An absent month,
// a month that was read and an exception of another type all give false, so a wrong type shows up
// as a failed expectation and does not escape from the test.
template<typename E>
bool monthFailsWith(const FetchResult &result)
{
    if (!result.month || !std::holds_alternative<std::exception_ptr>(*result.month))
        return false;
    try {
        std::rethrow_exception(std::get<std::exception_ptr>(*result.month));
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(GoalsPaceTest, FetchReadsTheMonthSoFarForTheBusiness)
{
    test::FakeAPI api;
    api.answer(u"/goals"_s, goalsAnswer);
    // The meta must name the business that was asked for, b1. It describes no store, so the sales
    // come out untrusted.
    api.answer(u"/overview/metrics"_s, R"({"data": {"spend": {"value": 120000}}, "meta": {"brand_id": "b1"}})");

    const auto result = fetchFor(api);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->view.today, u"2024-06-10"_s);
    ASSERT_TRUE(result->month);
    EXPECT_EQ(std::get<Month>(*result->month), (Month{120000, std::nullopt, std::nullopt, std::nullopt, false}));
    ASSERT_EQ(api.requests.size(), 2);
    EXPECT_EQ(api.requests[0].query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    EXPECT_EQ(api.requests[1].path, u"/overview/metrics"_s);
    EXPECT_EQ(
        api.requests[1].query,
        (QueryItems{{u"brand_id"_s, u"b1"_s}, {u"start_date"_s, u"2024-06-01"_s}, {u"end_date"_s, u"2024-06-10"_s}}));
}

TEST(GoalsPaceTest, FetchKeepsTheGoalsWhenTheMonthFails)
{
    test::FakeAPI api;
    api.answer(u"/goals"_s, goalsAnswer);

    // An answer for another business, or one that names none, is refused with a URLError, so
    // figures of b2 cannot appear under b1. The wrong data shape keeps its DecodingError and an
    // HTTP failure its SessionError. The steps rely on a later answer for the same path replacing
    // the earlier one.
    api.answer(u"/overview/metrics"_s, R"({"data": {}, "meta": {"brand_id": "b2"}})");
    EXPECT_TRUE(monthFailsWith<URLError>(*fetchFor(api)));
    api.answer(u"/overview/metrics"_s, R"({"data": {}, "meta": {}})");
    EXPECT_TRUE(monthFailsWith<URLError>(*fetchFor(api)));
    api.answer(u"/overview/metrics"_s, R"({"data": [], "meta": {"brand_id": "b1"}})");
    EXPECT_TRUE(monthFailsWith<DecodingError>(*fetchFor(api)));
    api.fail(u"/overview/metrics"_s, std::make_exception_ptr(SessionError::http(500)));
    EXPECT_TRUE(monthFailsWith<SessionError>(*fetchFor(api)));
}

TEST(GoalsPaceTest, FetchSkipsTheMonthWithoutUsableGoals)
{
    // Unready storage, null goals and the unreal 31 June each make the month pointless to read.
    // The request count proves that the second request is not sent at all, not merely that its
    // result is dropped.
    for (const char *answer : {R"({"currency": "INR", "today": "2024-06-10", "storage_ready": false, "goals": {}})",
                               R"({"currency": "INR", "today": "2024-06-10", "storage_ready": true, "goals": null})",
                               R"({"currency": "INR", "today": "2024-06-31", "storage_ready": true, "goals": {}})"}) {
        test::FakeAPI api;
        api.answer(u"/goals"_s, answer);
        const auto result = fetchFor(api);
        ASSERT_TRUE(result) << answer;
        EXPECT_FALSE(result->month) << answer;
        EXPECT_EQ(api.requests.size(), 1) << answer;
    }

    // Without readable goals there is nothing to keep, so the whole result is empty whether the
    // request fails or its answer cannot be decoded.
    test::FakeAPI failing;
    failing.fail(u"/goals"_s, std::make_exception_ptr(SessionError::signedOut()));
    EXPECT_FALSE(fetchFor(failing));
    test::FakeAPI undecodable;
    undecodable.answer(u"/goals"_s, R"({"currency": "INR"})");
    EXPECT_FALSE(fetchFor(undecodable));
}
