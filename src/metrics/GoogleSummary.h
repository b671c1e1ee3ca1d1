#pragma once

#include <QByteArray>

namespace kivo {

// The Google Ads totals of a period ("/google/overview").
struct GoogleSummary
{
    double spend = 0;
    double roas = 0;

    // Throws DecodingError unless the answer holds data.kpis.spend and .roas as numbers.
    static GoogleSummary decode(const QByteArray &bytes);

    bool operator==(const GoogleSummary &) const = default;
};

} // namespace kivo
