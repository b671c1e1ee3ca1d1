#pragma once

#include <QLoggingCategory>

namespace kivo {

// One category per part, "com.pelorin.desktop.<part>". Lines carry paths and
// statuses only: never a cookie, a token or a body.
Q_DECLARE_LOGGING_CATEGORY(logSession)
Q_DECLARE_LOGGING_CATEGORY(logMenubar)
Q_DECLARE_LOGGING_CATEGORY(logHome)
Q_DECLARE_LOGGING_CATEGORY(logAds)
Q_DECLARE_LOGGING_CATEGORY(logChanges)
Q_DECLARE_LOGGING_CATEGORY(logAlerts)
Q_DECLARE_LOGGING_CATEGORY(logBrain)
Q_DECLARE_LOGGING_CATEGORY(logInsights)
Q_DECLARE_LOGGING_CATEGORY(logAsk)

} // namespace kivo
