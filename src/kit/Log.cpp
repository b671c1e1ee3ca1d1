/*
 * Defines the logging categories and a category filter that wraps the one installed before it, so
 * the logging rules still decide for everything but one web engine category.
 */
#include "kit/Log.h"

namespace kivo {

// Warnings and worse by default; info lines only where the logging rules ask for them
// (QT_LOGGING_RULES="com.pelorin.desktop.*.info=true").
Q_LOGGING_CATEGORY(logApp, "com.pelorin.desktop.app", QtWarningMsg)
Q_LOGGING_CATEGORY(logSession, "com.pelorin.desktop.session", QtWarningMsg)
Q_LOGGING_CATEGORY(logMenubar, "com.pelorin.desktop.menubar", QtWarningMsg)
Q_LOGGING_CATEGORY(logHome, "com.pelorin.desktop.home", QtWarningMsg)
Q_LOGGING_CATEGORY(logAds, "com.pelorin.desktop.ads", QtWarningMsg)
Q_LOGGING_CATEGORY(logChanges, "com.pelorin.desktop.changes", QtWarningMsg)
Q_LOGGING_CATEGORY(logAlerts, "com.pelorin.desktop.alerts", QtWarningMsg)
Q_LOGGING_CATEGORY(logBrain, "com.pelorin.desktop.brain", QtWarningMsg)
Q_LOGGING_CATEGORY(logInsights, "com.pelorin.desktop.insights", QtWarningMsg)
Q_LOGGING_CATEGORY(logAsk, "com.pelorin.desktop.ask", QtWarningMsg)

namespace {

QLoggingCategory::CategoryFilter rulesFilter = nullptr;

void withoutWebChannel(QLoggingCategory *category)
{
    // The earlier filter goes first, since it could switch the levels below back on. It is still
    // null while installFilter passes the existing categories through.
    if (rulesFilter)
        rulesFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webengine.webchanneltransport") == 0) {
        for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg})
            category->setEnabled(type, false);
    }
}

} // namespace

void muteWebChannelLogging()
{
    // Installed once only: a second installFilter would return this very filter as the earlier
    // one, and it would then call itself without end.
    static const bool installed = [] {
        rulesFilter = QLoggingCategory::installFilter(withoutWebChannel);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kivo
