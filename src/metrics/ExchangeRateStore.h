#pragma once

#include "metrics/ExchangeTable.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The service's exchange rates, read at most every six hours while reads succeed.
// The last table is kept in the defaults so that a new store serves it before its
// first read succeeds. Failures are never reported: callers only see whether a table
// came back. Main thread only; one store per owner.
class ExchangeRateStore
{
public:
    static inline const QString defaultsKey = u"exchangeRates.v1"_s;
    static constexpr qint64 maxAgeSeconds = 6 * 60 * 60;

    // Without defaults nothing is read from or written to them. Both must outlive the
    // store and every read it has started.
    ExchangeRateStore(Defaults *defaults, const Clock &clock);
    ExchangeRateStore(const ExchangeRateStore &) = delete;
    ExchangeRateStore &operator=(const ExchangeRateStore &) = delete;

    // The held table while it is younger than six hours, else a read of "/fx/rates";
    // when that fails, whatever table is held (possibly none). Throws only a cancellation.
    QCoro::Task<std::optional<ExchangeTable>> table(APIReading &api);

    // The table kept in the defaults, without any read.
    static std::optional<ExchangeTable> savedTable(const Defaults &defaults);

    const std::optional<ExchangeTable> &heldTable() const { return m_state->table; }
    // The time of the last successful read; unset until one succeeds.
    const std::optional<QDateTime> &readAt() const { return m_state->readAt; }

private:
    struct State
    {
        Defaults *defaults;
        const Clock *clock;
        std::optional<ExchangeTable> table;
        std::optional<QDateTime> readAt;
    };

    static QCoro::Task<std::optional<ExchangeTable>> read(std::shared_ptr<State> state, APIReading &api);

    // Shared with a read in flight, so an answer after the owner has gone lands safely.
    std::shared_ptr<State> m_state;
};

} // namespace kivo
