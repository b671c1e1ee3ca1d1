#pragma once

#include "kit/Tone.h"
#include "metrics/MetricsEnvelope.h"

#include <QString>

#include <optional>

namespace kivo {

// The change of the returns share ("rto") against the previous period. The share is a
// percent, so its change comes, and is shown, in percentage points: "+1.3 pts", never a
// percent of a percent. One decimal, halves rounded up; more returns are bad news.
struct ReturnsPoints
{
    std::optional<QString> text;
    Tone tone = Tone::neutral;

    bool operator==(const ReturnsPoints &) const = default;

    // Nothing without the metric or its change.
    static ReturnsPoints of(const std::optional<MetricValue> &rto);
};

} // namespace kivo
