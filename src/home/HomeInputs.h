#pragma once

#include "metrics/BusinessContext.h"
#include "metrics/CampaignRecord.h"
#include "metrics/GoalsPace.h"
#include "metrics/GoogleSummary.h"
#include "metrics/MetricsEnvelope.h"
#include "metrics/ReportWindow.h"
#include "metrics/RevenueChart.h"
#include "metrics/SharedGoals.h"
#include "session/APIReading.h"
#include "session/SourceStatus.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace kivo {

// The raw answers of one Home load. The context, window and metrics are required; each
// optional part is absent when its read or decoding failed.
struct HomeInputs
{
    BusinessReportContext context;
    ReportWindow window;
    MetricsEnvelope metrics;
    QList<SourceStatus> sources;
    std::optional<RevenueChart> chart;
    std::optional<GoogleSummary> google;
    std::optional<QList<CampaignRecord>> campaigns;
    std::optional<GoalsPace::FetchResult> goals;
    std::optional<QJsonValue> storefront; // any JSON, untyped

    // Reads readiness, metrics, chart, Google totals, campaigns, goals and the store
    // check one after another. Throws the error of a failed required step unchanged;
    // an optional step never fails the fetch, but a cancelled one ends it. The goals come
    // through `goals` when given (it must outlive the fetch), shared with the tray.
    static QCoro::Task<HomeInputs> fetch(APIReading &api, QString brandID, int days, SharedGoals *goals = nullptr);
};

} // namespace kivo
