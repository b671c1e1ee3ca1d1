#pragma once

#include <QCoroTask>
#include <QDateTime>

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

    // The real clocks and a Qt timer.
    static Clock &system();
};

} // namespace kivo
