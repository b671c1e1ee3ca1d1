#include "kit/Log.h"

namespace kivo {

Q_LOGGING_CATEGORY(logSession, "com.pelorin.desktop.session")
Q_LOGGING_CATEGORY(logMenubar, "com.pelorin.desktop.menubar")
Q_LOGGING_CATEGORY(logHome, "com.pelorin.desktop.home")
Q_LOGGING_CATEGORY(logAds, "com.pelorin.desktop.ads")
Q_LOGGING_CATEGORY(logChanges, "com.pelorin.desktop.changes")
Q_LOGGING_CATEGORY(logAlerts, "com.pelorin.desktop.alerts")
Q_LOGGING_CATEGORY(logBrain, "com.pelorin.desktop.brain")
Q_LOGGING_CATEGORY(logInsights, "com.pelorin.desktop.insights")
Q_LOGGING_CATEGORY(logAsk, "com.pelorin.desktop.ask")

namespace {

QLoggingCategory::CategoryFilter rulesFilter = nullptr;

void withoutWebChannel(QLoggingCategory *category)
{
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
    static const bool installed = [] {
        rulesFilter = QLoggingCategory::installFilter(withoutWebChannel);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kivo
