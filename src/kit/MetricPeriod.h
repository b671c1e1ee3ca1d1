#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace kivo {

// The period of the menu-bar item and its panel, stored as its raw value.
enum class MetricPeriod { today = 1, yesterday = -1, week = 7, month = 30 };

namespace MetricPeriods {
// In the order the panel's picker shows them.
inline const QList<MetricPeriod> allCases{MetricPeriod::today, MetricPeriod::yesterday, MetricPeriod::week,
                                          MetricPeriod::month};
} // namespace MetricPeriods

std::optional<MetricPeriod> metricPeriodFromRaw(qint64 raw);
inline int rawValue(MetricPeriod period)
{
    return static_cast<int>(period);
}

} // namespace kivo
