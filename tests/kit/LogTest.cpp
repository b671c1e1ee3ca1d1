/*
 * Checks which log lines get through and when a state is worth logging again. The first two tests
 * change Qt's filter rules, which hold for the whole process, so each puts them back with an empty
 * string before it ends. The last test needs no rules and works on a StateLog of its own.
 */
#include "kit/Log.h"
#include "kit/StateLog.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(LogTest, TheWebChannelStaysSilentWhateverTheRules)
{
    muteWebChannelLogging();
    // Muting a second time must leave the channel just as silent as muting once.
    muteWebChannelLogging();
    // Rules that turn everything on, as a user debugging the client might.
    QLoggingCategory::setFilterRules(u"*.debug=true\nqt.webengine.webchanneltransport.debug=true"_s);
    const QLoggingCategory channel("qt.webengine.webchanneltransport");
    // A neighbouring category shows that the rules did take effect, so the silence above comes
    // from the muting.
    const QLoggingCategory other("qt.webengine.other");
    EXPECT_FALSE(channel.isDebugEnabled());
    EXPECT_FALSE(channel.isInfoEnabled());
    EXPECT_FALSE(channel.isWarningEnabled());
    EXPECT_TRUE(channel.isCriticalEnabled());
    EXPECT_TRUE(other.isDebugEnabled());
    // Left in place, these rules would turn on the info lines that the next test expects to be
    // off.
    QLoggingCategory::setFilterRules(QString());
}

TEST(LogTest, InfoLinesShowOnlyWhenTheRulesAskForThem)
{
    EXPECT_FALSE(logAlerts().isInfoEnabled());
    EXPECT_FALSE(logSession().isDebugEnabled());
    EXPECT_TRUE(logAlerts().isWarningEnabled());
    QLoggingCategory::setFilterRules(u"com.pelorin.desktop.*.info=true"_s);
    EXPECT_TRUE(logAlerts().isInfoEnabled());
    EXPECT_TRUE(logSession().isInfoEnabled());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(logAlerts().isInfoEnabled());
}

TEST(LogTest, AStateIsLoggedOnceWhenItChanges)
{
    StateLog logged;
    EXPECT_TRUE(logged.changed(u"shop-1"_s, u"2 unread, notifications off"_s));
    EXPECT_FALSE(logged.changed(u"shop-1"_s, u"2 unread, notifications off"_s));
    EXPECT_TRUE(logged.changed(u"shop-2"_s, u"2 unread, notifications off"_s)) << "each subject has its own state";
    EXPECT_TRUE(logged.changed(u"shop-1"_s, u"1 unread, notifications off"_s));
    // Only the last state of a subject counts, not every state it has had.
    EXPECT_TRUE(logged.changed(u"shop-1"_s, u"2 unread, notifications off"_s))
        << "back to an earlier state is a change too";
}
