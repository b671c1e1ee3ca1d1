#include "kit/Log.h"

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
