#include "platform/Clock.h"

#include <QCoroTimer>
#include <QElapsedTimer>

namespace kivo {

namespace {

class SystemClock final : public Clock
{
public:
    SystemClock() { m_started.start(); }

    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    qint64 monotonicMs() const override { return m_started.elapsed(); }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override
    {
        const std::chrono::milliseconds wait = std::max(duration, std::chrono::milliseconds(0));
        auto sleeping = QCoro::sleepFor(wait);
        co_await std::move(sleeping);
    }

private:
    QElapsedTimer m_started;
};

} // namespace

Clock::~Clock() = default;

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace kivo
