/*
 * Supplies real time from Qt: UTC wall time, milliseconds since the clock was built, and
 * timer-based sleep. Readings of `monotonicMs` compare only within one instance.
 */
#include "platform/Clock.h"

#include <QCoroTimer>

#include <algorithm>

namespace kivo {

Clock::~Clock() = default;

SystemClock::SystemClock()
{
    m_started.start();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::monotonicMs() const
{
    return m_started.elapsed();
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    // A negative wait, such as a deadline already past, becomes zero.
    const std::chrono::milliseconds wait = std::max(duration, std::chrono::milliseconds(0));
    auto sleeping = QCoro::sleepFor(wait);
    co_await std::move(sleeping);
}

} // namespace kivo
