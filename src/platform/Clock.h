#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>

#include <chrono>

namespace kivo {

// Time as the client sees it: the wall clock (UTC), a monotonic clock for ages and
// time-outs, and sleeping. Injected, so back-off and timers are tested without waiting.
class Clock
{
public:
    virtual ~Clock();

    virtual QDateTime now() const = 0;
    virtual qint64 monotonicMs() const = 0;
    // Resumes on the calling (main) thread once the time has passed. Dropping the task
    // does not stop it: callers check after the await whether they still care.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
};

// The real clocks and a Qt timer. The application owns one and hands it down.
class SystemClock final : public Clock
{
public:
    SystemClock();

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

private:
    QElapsedTimer m_started;
};

} // namespace kivo
