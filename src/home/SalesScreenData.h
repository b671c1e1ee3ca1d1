#pragma once

#include "home/SalesDisplay.h"
#include "metrics/RevenueChart.h"
#include "session/APIReading.h"
#include "session/SourceStatus.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <set>

namespace kivo {

// The Sales store's snapshot: the display model, the daily chart, which optional parts
// failed to read, and the business's source statuses for the shell's dot.
struct SalesScreenData
{
    enum class Part { chart, returns, products, months };

    SalesDisplay view;
    std::optional<RevenueChart> chart; // never present when `failed` holds chart
    std::set<Part> failed;             // always empty when the view is untrusted
    QList<SourceStatus> sources;

    bool operator==(const SalesScreenData &) const = default;

    // Reads the period and the metrics, then, only when the store's sales are
    // authoritative, the chart, returns, products and monthly profit, one after another.
    // Throws the period's or the metrics' error, or URLError badServerResponse when the
    // metrics do not name this business; an optional part only marks itself failed,
    // unless it was cancelled, which ends the load.
    static QCoro::Task<SalesScreenData> fetch(APIReading &api, QString brandID, int days);
};

} // namespace kivo
