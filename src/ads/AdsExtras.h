#pragma once

#include "ads/AIHealthDisplay.h"
#include "ads/AudienceRow.h"
#include "ads/WeekdayDisplay.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The Ads screen's side panels and whether the service takes reviewed ad changes from
// the app. Each panel fails on its own: a failed one has its flag set and no model.
struct AdsExtras
{
    std::optional<AIHealthDisplay> aiHealth;
    bool aiHealthFailed = false;
    std::optional<WeekdayDisplay> weekdays;
    bool weekdaysFailed = false;
    std::optional<QList<AudienceRow>> audiences;
    bool audiencesFailed = false;
    bool changesEnabled = false;

    static inline const QString aiHealthPath = QStringLiteral("/overview/ai-health");
    static inline const QString weekdaysPath = QStringLiteral("/overview/day-of-week");
    static inline const QString audiencesPath = QStringLiteral("/overview/top-interests");
    static inline const QString changesStatusPath = QStringLiteral("/connect/status");

    // Four reads one after another. Never throws; logs one line of what came back.
    static QCoro::Task<AdsExtras> fetch(APIReading &api, QString brandID);

    // "ads extras: AI status shown, weekdays no spend, audiences 3, changes on"
    QString logLine() const;
};

} // namespace kivo
