#pragma once

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>

namespace kivo {

// One category per part, "com.pelorin.desktop.<part>". Lines carry paths and
// statuses only: never a cookie, a token or a body. Warnings and worse are shown by
// default; info lines only when the logging rules ask for them
// (QT_LOGGING_RULES="com.pelorin.desktop.*.info=true").
Q_DECLARE_LOGGING_CATEGORY(logSession)
Q_DECLARE_LOGGING_CATEGORY(logMenubar)
Q_DECLARE_LOGGING_CATEGORY(logHome)
Q_DECLARE_LOGGING_CATEGORY(logAds)
Q_DECLARE_LOGGING_CATEGORY(logChanges)
Q_DECLARE_LOGGING_CATEGORY(logAlerts)
Q_DECLARE_LOGGING_CATEGORY(logBrain)
Q_DECLARE_LOGGING_CATEGORY(logInsights)
Q_DECLARE_LOGGING_CATEGORY(logAsk)

// The line last logged for each subject (a business, a store), so that a state is logged
// once when it changes rather than again at every load that finds it as it was.
class StateLog
{
public:
    // True, remembering `line`, when it differs from the one last given for `subject`.
    bool changed(const QString &subject, const QString &line);

private:
    QMutex m_mutex;
    QHash<QString, QString> m_last;
};

// The web engine's channel transport logs every message it carries, backend answers and
// the user's e-mail among them: from this call on it stays silent whatever the logging
// rules say. Safe to call more than once.
void muteWebChannelLogging();

} // namespace kivo
