#pragma once

#include "insights/InsightsDisplay.h"
#include "insights/ReportHistory.h"
#include "session/APIReading.h"
#include "session/SourceStatus.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The snapshot the window's Insights store keeps for the selected business.
struct InsightsScreenData
{
    InsightsDisplay view;
    // Present exactly when the view has a report.
    std::optional<QString> reportDate;
    bool operatingFailed = false;
    QList<SourceStatus> sources;
    // Absent when the history read failed or gave no list; empty on the free plan.
    std::optional<QList<ReportHistory::Item>> history;
    bool historyFailed = false;
    // The readiness answer's zone, as sent.
    std::optional<QString> timeZone;

    // How many past attempts the history read asks for.
    static constexpr int historyLimit = 20;

    // The latest report's header line, for a report whose date is missing too.
    QString reportHeading() const;
    // The history box's note of how many attempts it lists at most.
    static QString historyAside();

    // Reads plan, readiness, latest report, operating state and history in this order.
    // Throws only the latest report read's error.
    static QCoro::Task<InsightsScreenData> fetch(APIReading &api, QString brandID);
};

} // namespace kivo
