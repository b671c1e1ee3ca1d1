/*
 * Turns the change in returns into a signed, rounded text and its tone.
 */
#include "metrics/ReturnsPoints.h"

#include "kit/JSFixed.h"
#include "kit/LocalizedText.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ReturnsPoints ReturnsPoints::of(const std::optional<MetricValue> &rto)
{
    if (!rto || !rto->change)
        return {};
    // Rounding precedes the sign test, so -0.04 becomes 0 and reads as no change; 1.25 gives 1.3
    // and -1.25 gives -1.2.
    const double points = std::floor(*rto->change * 10 + 0.5) / 10;
    if (points == 0)
        return {localizedText(u"No change"_s), Tone::neutral};
    if (points > 0)
        return {localizedText(u"+%@ pts"_s, {JSFixed::string(points, 1)}), Tone::bad};
    return {localizedText(u"\u2212%@ pts"_s, {JSFixed::string(std::fabs(points), 1)}), Tone::good};
}

} // namespace kivo
