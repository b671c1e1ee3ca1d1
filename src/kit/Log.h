#pragma once

#include <QLoggingCategory>

namespace kivo {

// One category per part, "com.pelorin.desktop.<part>". Lines carry paths and
// statuses only: never a cookie, a token or a body.
// Start-up and life cycle of the process.
Q_DECLARE_LOGGING_CATEGORY(logApp)
Q_DECLARE_LOGGING_CATEGORY(logSession)
Q_DECLARE_LOGGING_CATEGORY(logMenubar)
Q_DECLARE_LOGGING_CATEGORY(logHome)
Q_DECLARE_LOGGING_CATEGORY(logAds)
Q_DECLARE_LOGGING_CATEGORY(logChanges)
Q_DECLARE_LOGGING_CATEGORY(logAlerts)
Q_DECLARE_LOGGING_CATEGORY(logBrain)
Q_DECLARE_LOGGING_CATEGORY(logInsights)
Q_DECLARE_LOGGING_CATEGORY(logAsk)

// The web engine's channel transport logs every message it carries, backend answers and
// the user's e-mail among them: from this call on it stays silent whatever the logging
// rules say. Safe to call more than once.
void muteWebChannelLogging();

} // namespace kivo
