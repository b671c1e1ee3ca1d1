#include "kit/Log.h"
#include "kit/StateLog.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(LogTest, TheWebChannelStaysSilentWhateverTheRules)
{
    muteWebChannelLogging();
    muteWebChannelLogging();
    // Rules that turn everything on, as a user debugging the client might.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.webengine.webchanneltransport.debug=true"));
    const QLoggingCategory channel("qt.webengine.webchanneltransport");
    const QLoggingCategory other("qt.webengine.other");
    EXPECT_FALSE(channel.isDebugEnabled());
    EXPECT_FALSE(channel.isInfoEnabled());
    EXPECT_FALSE(channel.isWarningEnabled());
    EXPECT_TRUE(channel.isCriticalEnabled());
    EXPECT_TRUE(other.isDebugEnabled());
    QLoggingCategory::setFilterRules(QString());
}

TEST(LogTest, InfoLinesShowOnlyWhenTheRulesAskForThem)
{
    EXPECT_FALSE(logAlerts().isInfoEnabled());
    EXPECT_FALSE(logSession().isDebugEnabled());
    EXPECT_TRUE(logAlerts().isWarningEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("com.pelorin.desktop.*.info=true"));
    EXPECT_TRUE(logAlerts().isInfoEnabled());
    EXPECT_TRUE(logSession().isInfoEnabled());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(logAlerts().isInfoEnabled());
}

TEST(LogTest, AStateIsLoggedOnceWhenItChanges)
{
    StateLog logged;
    EXPECT_TRUE(logged.changed(QStringLiteral("shop-1"), QStringLiteral("2 unread, notifications off")));
    EXPECT_FALSE(logged.changed(QStringLiteral("shop-1"), QStringLiteral("2 unread, notifications off")));
    EXPECT_TRUE(logged.changed(QStringLiteral("shop-2"), QStringLiteral("2 unread, notifications off")))
        << "each subject has its own state";
    EXPECT_TRUE(logged.changed(QStringLiteral("shop-1"), QStringLiteral("1 unread, notifications off")));
    EXPECT_TRUE(logged.changed(QStringLiteral("shop-1"), QStringLiteral("2 unread, notifications off")))
        << "back to an earlier state is a change too";
}
