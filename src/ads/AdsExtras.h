#pragma once

#include "ads/AIHealthDisplay.h"
#include "ads/AudienceRow.h"
#include "ads/WeekdayDisplay.h"
#include "kit/StateLog.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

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

    static inline const QString aiHealthPath = u"/overview/ai-health"_s;
    static inline const QString weekdaysPath = u"/overview/day-of-week"_s;
    static inline const QString audiencesPath = u"/overview/top-interests"_s;
    static inline const QString changesStatusPath = u"/connect/status"_s;

    // Four reads one after another. Never throws; logs one line of what came back when
    // it differs from the one `states` last saw for the business.
    static QCoro::Task<AdsExtras> fetch(APIReading &api, QString brandID, StateLog &states);

    // "ads extras: AI status shown, weekdays no spend, audiences 3, changes on"
    QString logLine() const;
};

} // namespace kivo
