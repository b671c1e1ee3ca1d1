/*
 * Checks a real clock with short sleeps and a hand-moved clock with coroutines that log when they
 * wake. The coroutines run up to their first sleep, park there and are resumed from inside
 * advance, so the log can be compared straight after each step.
 */
#include "platform/Clock.h"

#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace std::chrono_literals;

TEST(ClockTest, SystemClockIsUtcAndSleeps)
{
    SystemClock clock;
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
    const qint64 before = clock.monotonicMs();
    test::runTask(clock.sleep(5ms));
    EXPECT_GE(clock.monotonicMs(), before);
    test::runTask(clock.sleep(-5ms)); // a negative time is no time
}

namespace {

QCoro::Task<> sleepAndLog(Clock &clock, std::chrono::milliseconds duration, int id, std::vector<int> &log)
{
    co_await clock.sleep(duration);
    log.push_back(id);
}

// Back-off as the account retries: each wait starts when the previous one ended.
QCoro::Task<> backOff(Clock &clock, std::vector<qint64> &wokeAt)
{
    for (const auto wait : {3000ms, 10000ms, 30000ms}) {
        co_await clock.sleep(wait);
        wokeAt.push_back(clock.monotonicMs());
    }
}

} // namespace

TEST(ClockTest, ManualClockWakesSleepersInOrderWhenTheyFallDue)
{
    test::ManualClock clock;
    const QDateTime start = clock.now();
    std::vector<int> log;
    // A QCoro task starts at once and runs on after its returned object is dropped, so this call
    // comes back with the sleeper parked.
    sleepAndLog(clock, 300ms, 3, log);
    sleepAndLog(clock, 100ms, 1, log);
    sleepAndLog(clock, 200ms, 2, log);
    sleepAndLog(clock, 200ms, 22, log);
    sleepAndLog(clock, 0ms, 0, log);
    EXPECT_EQ(log, std::vector<int>{0});
    EXPECT_EQ(clock.sleeperCount(), 4);
    EXPECT_EQ(clock.nextDue(), 100ms);

    clock.advance(99ms);
    EXPECT_EQ(log, std::vector<int>{0});
    // 99 + 101 = 200, so 1 (due at 100) wakes first, then 2 and 22, which tie at 200 and keep
    // their starting order.
    clock.advance(101ms);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 22}));
    EXPECT_EQ(clock.monotonicMs(), 200);
    EXPECT_EQ(clock.now(), start.addMSecs(200));
    clock.advance(1000ms);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 22, 3}));
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST(ClockTest, ManualClockSteppingThroughChainedSleeps)
{
    test::ManualClock clock;
    std::vector<qint64> wokeAt;
    backOff(clock, wokeAt);
    // 14000 passes 3000 and 3000 + 10000 = 13000 but not 43000. The log holds due times, so
    // advance must stop at each one.
    clock.advance(14000ms);
    EXPECT_EQ(wokeAt, (std::vector<qint64>{3000, 13000}));
    clock.advance(60000ms);
    EXPECT_EQ(wokeAt, (std::vector<qint64>{3000, 13000, 43000}));
    EXPECT_EQ(clock.monotonicMs(), 74000);
}
