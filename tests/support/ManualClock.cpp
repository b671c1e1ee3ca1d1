/*
 * Keeps a wall time and a monotonic count that move by hand. sleep() parks its coroutine with a
 * due time on the monotonic count, and advance() resumes parked coroutines on the caller's stack,
 * setting both clocks to each due time first.
 */
#include "support/ManualClock.h"

#include <algorithm>

namespace kivo::test {

ManualClock::ManualClock(QDateTime start) : m_now(start.toUTC())
{}

QCoro::Task<> ManualClock::sleep(std::chrono::milliseconds duration)
{
    // A zero or negative sleep ends without suspending, so it is not counted as a sleeper.
    if (duration.count() <= 0)
        co_return;
    struct Awaiter
    {
        ManualClock *clock;
        qint64 dueMs;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            clock->m_sleepers.push_back({dueMs, clock->m_nextOrder++, handle});
        }
        void await_resume() const noexcept {}
    };
    co_await Awaiter{this, m_monotonicMs + duration.count()};
}

std::optional<std::chrono::milliseconds> ManualClock::nextDue() const
{
    if (m_sleepers.empty())
        return std::nullopt;
    const auto first = std::min_element(m_sleepers.begin(), m_sleepers.end(),
                                        [](const Sleeper &a, const Sleeper &b) { return a.dueMs < b.dueMs; });
    return std::chrono::milliseconds(first->dueMs - m_monotonicMs);
}

void ManualClock::advance(std::chrono::milliseconds duration)
{
    const qint64 target = m_monotonicMs + std::max<qint64>(duration.count(), 0);
    for (;;) {
        // Searched afresh each turn, as a resumed task may add sleepers; equal times wake in the
        // order they went to sleep.
        const auto next =
            std::min_element(m_sleepers.begin(), m_sleepers.end(), [](const Sleeper &a, const Sleeper &b) {
                return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
            });
        if (next == m_sleepers.end() || next->dueMs > target)
            break;
        // Copied and erased before resuming, because a new sleep can reallocate the vector.
        const Sleeper due = *next;
        m_sleepers.erase(next);
        m_now = m_now.addMSecs(due.dueMs - m_monotonicMs);
        m_monotonicMs = due.dueMs;
        due.handle.resume();
    }
    // With a sleeper due at 30, advancing 100 ms moves 30, then the last 70 here.
    m_now = m_now.addMSecs(target - m_monotonicMs);
    m_monotonicMs = target;
}

} // namespace kivo::test
