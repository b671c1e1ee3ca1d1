/*
 * Turns a stored integer back into its period; an unknown one, such as 0, gives nothing.
 */
#include "kit/MetricPeriod.h"

namespace kivo {

std::optional<MetricPeriod> metricPeriodFromRaw(qint64 raw)
{
    for (const auto period : MetricPeriods::allCases) {
        if (rawValue(period) == raw)
            return period;
    }
    return std::nullopt;
}

} // namespace kivo
