/*
 * Checks how the backend turns two answers, the saved goals and the month's ad spend so far, into
 * one sentence with a tone. It also checks that a missing piece yields no line at all.
 */
#include "menubar/PopoverBackend.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

TEST(PopoverBackendTest, GoalLine)
{
    const QByteArray goals = R"({"data": {"currency": "INR", "today": "2024-06-10", "storage_ready": true,
        "goals": {"monthly_budget": 300000}}})";
    test::MemoryDefaults defaults;
    test::ManualClock clock;
    // Builds a new backend for each call, so nothing kept in a backend carries over from one fake
    // API to the next.
    const auto goalLine = [&](APIReading &api) {
        PopoverBackend backend(api, &defaults, clock);
        return test::runTask(backend.goalLine(u"b1"_s));
    };
    test::FakeAPI api;
    api.answer(u"/goals"_s, goals);
    api.answer(u"/overview/metrics"_s, R"({"data": {"spend": {"value": 120000}}, "meta": {"brand_id": "b1"}})");
    const auto line = goalLine(api);
    ASSERT_TRUE(line);
    // June 10 is day 10 of 30, so 120000 spent so far projects to 120000 / 10 * 30 = 360000, or
    // 3.6 lakh. That is over the budget of 3 lakh, hence the bad tone.
    EXPECT_EQ(line->text, u"Ad budget: on pace to spend \u20B93.6L of \u20B93L this month"_s);
    EXPECT_EQ(line->tone, GoalsPace::Tone::bad);

    // No goals, goals not stored yet, or the month unreadable: no line.
    test::FakeAPI none;
    none.answer(u"/goals"_s, R"({"currency": "INR", "today": "2024-06-10", "storage_ready": true, "goals": null})");
    EXPECT_FALSE(goalLine(none));
    test::FakeAPI notReady;
    notReady.answer(
        u"/goals"_s,
        R"({"currency": "INR", "today": "2024-06-10", "storage_ready": false, "goals": {"monthly_budget": 5}})");
    EXPECT_FALSE(goalLine(notReady));
    // The goals are valid here, but /overview/metrics is given no answer.
    test::FakeAPI monthFails;
    monthFails.answer(u"/goals"_s, goals);
    EXPECT_FALSE(goalLine(monthFails));
}

} // namespace
} // namespace kivo
