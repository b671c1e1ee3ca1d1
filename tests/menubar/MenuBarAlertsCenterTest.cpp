/*
 * Runs the menu bar's alerts on an AlertsCenter with a fake API, and checks counts, change signals
 * and the notification switch.
 */
#include "menubar/MenuBarAlertsCenter.h"

#include "alerts/AlertsSeenMemory.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

TEST(MenuBarAlertsCenterTest, CountsRefreshesAndSwitchesThroughTheCentre)
{
    test::FakeAPI api;
    AlertsSeenMemory seen;
    test::ManualClock clock;
    AlertsCenter center(api, seen, nullptr, clock);
    QList<bool> asked;
    MenuBarAlertsCenter menuBar(center, [&asked](bool on) -> QCoro::Task<bool> {
        asked.append(on);
        co_return false;
    });
    int changes = 0;
    QObject::connect(&menuBar, &MenuBarAlerts::listsChanged, [&changes] { ++changes; });

    api.answer(AlertsCenter::path,
               R"({"alerts":[{"alert_id":"a","title":"A"},{"alert_id":"b","title":"B","read":true}]})");
    // Both businesses get the same answer, in which b is already read, so the total is 1 + 1 = 2,
    // with one change signal for each business.
    test::runTask(menuBar.refresh({u"b1"_s, u"b2"_s}, {{u"b1"_s, u"One"_s}}));
    EXPECT_EQ(menuBar.unreadTotal(), 2);
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(api.requests.size(), 2);
    EXPECT_EQ(api.requests.at(1).query.value(u"brand_id"_s), u"b2"_s);

    // Leaving b1 out drops its alert from the total.
    test::runTask(menuBar.refresh({u"b2"_s}, {}));
    EXPECT_EQ(menuBar.unreadTotal(), 1);
    center.clear();
    EXPECT_EQ(menuBar.unreadTotal(), 0);

    // The callback's false is passed on, although true was requested.
    EXPECT_FALSE(test::runTask(menuBar.setNotificationsEnabled(true)));
    EXPECT_EQ(asked, QList<bool>{true});
}
