#pragma once

#include "platform/Clock.h"

#include <coroutine>
#include <optional>
#include <vector>

namespace kivo::test {

// A clock that moves only when told. advance() walks time forward sleeper by sleeper,
// so a task that sleeps again after waking is woken again within the same advance
// when its new time falls inside it.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC));

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    // Moves both clocks forward and resumes every sleeper that falls due, in order.
    void advance(std::chrono::milliseconds duration);
    // Moves the wall clock alone, as when the user changes the system time.
    void setNow(const QDateTime &now) { m_now = now.toUTC(); }

    // How many sleeps are waiting, and how long until the first one falls due.
    int sleeperCount() const { return static_cast<int>(m_sleepers.size()); }
    std::optional<std::chrono::milliseconds> nextDue() const;

private:
    struct Sleeper
    {
        qint64 dueMs;
        quint64 order;
        std::coroutine_handle<> handle;
    };

    QDateTime m_now;
    qint64 m_monotonicMs = 0;
    quint64 m_nextOrder = 0;
    std::vector<Sleeper> m_sleepers;
};

} // namespace kivo::test
