#pragma once

#include <QList>

#include <algorithm>
#include <chrono>
#include <optional>

namespace kivo {

// The waits between attempts that keep failing: each takes the next wait of the list,
// the last one repeating, until a success starts the list again.
class RetryBackoff
{
public:
    explicit RetryBackoff(QList<std::chrono::milliseconds> waits) : m_waits(std::move(waits)) {}

    // The wait before the next attempt; none when the list is empty.
    std::optional<std::chrono::milliseconds> next()
    {
        if (m_waits.isEmpty())
            return std::nullopt;
        const auto wait = m_waits.at(std::min<qsizetype>(m_attempt, m_waits.size() - 1));
        ++m_attempt;
        return wait;
    }
    void reset() { m_attempt = 0; }

private:
    QList<std::chrono::milliseconds> m_waits;
    qsizetype m_attempt = 0;
};

} // namespace kivo
