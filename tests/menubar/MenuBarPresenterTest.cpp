/*
 * Drives a MenuBarPresenter from end to end with fakes on both sides. A PopoverStore gets its
 * figures from a fake reader, the presenter combines them with the unread alerts and the
 * preferences, and the fake item records the title, dot, label and tooltip it was given. The test
 * walks through one session: restoring, signed in with figures loaded, sales hidden, then signed
 * out. Events are drained after changes to the store or the alerts, and before the item is
 * checked.
 */
#include "menubar/MenuBarPresenter.h"
#include "support/FakeMenuBar.h"
#include "support/FakePopoverReader.h"
#include "support/FakeStatusItem.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using State = MenuBarAccount::SessionState;

// The presenter alone, without a widget: what the store announces reaches the item.
TEST(MenuBarPresenterTest, TheStoresStateAndTheUnreadAlertsReachTheItem)
{
    test::MemoryDefaults defaults;
    Preferences preferences(defaults);
    test::ManualClock clock;
    test::FakePopoverReader reader;
    // With USD, 1234 becomes the short "$1.2K" in the title and tooltip. The metadata below
    // matters just as much, since sales the store can't vouch for would show as a dash.
    reader.answer.data.revenue = MetricValue{1234, std::nullopt, std::nullopt, std::nullopt};
    MetricsMeta meta;
    meta.commerce = CommerceMeta{u"shopify"_s, std::nullopt, true};
    meta.revenueSource = u"shopify"_s;
    reader.answer.meta = meta;
    reader.answer.currency = u"USD"_s;
    PopoverStore store(
        reader, u"b2"_s, MetricPeriod::today, [] { return std::optional<QString>(); },
        [](const std::optional<QString> &, MetricPeriod) {}, [] { return std::optional<QString>(); }, clock);
    test::FakeStatusItem item;
    test::FakeMenuBarAlerts alerts;
    MenuBarPresenter presenter(item, store, preferences, &alerts);
    EXPECT_EQ(item.title, u" \u2026"_s) << "restoring";
    EXPECT_EQ(item.toolTip, u"Kivo Ads"_s) << "the saved choice is not among the businesses yet";

    // Once the list holds b2, the saved choice resolves to Beta, the second business, and the
    // tooltip can name it.
    store.update(State::signedIn, {Brand{u"b1"_s, u"Alpha"_s, {}, {}}, Brand{u"b2"_s, u"Beta"_s, {}, {}}},
                 std::nullopt);
    test::runTask(store.load());
    alerts.setUnread(2);
    test::drainEvents();
    EXPECT_EQ(item.title, u" $1.2K"_s);
    EXPECT_TRUE(item.dot);
    EXPECT_EQ(item.label, u"Kivo Ads, 2 unread alerts"_s);
    // The count is of both businesses, not only of the one named.
    EXPECT_EQ(item.toolTip,
              u"Kivo Ads, 2 unread alerts \u00B7 Beta \u00B7 today $1.2K \u00B7 2 unread alerts in all businesses"_s);
    EXPECT_EQ(presenter.unreadAlerts(), 2);

    // The choice of sales in the tray is read at each redraw.
    preferences.setShowRevenueInMenuBar(false);
    presenter.update();
    // Hiding sales empties the title altogether, without even the leading space, and drops only
    // the "today" part of the tooltip.
    EXPECT_EQ(item.title, QString());
    EXPECT_EQ(item.toolTip, u"Kivo Ads, 2 unread alerts \u00B7 Beta \u00B7 2 unread alerts in all businesses"_s);
    store.update(State::signedOut, {}, std::nullopt);
    alerts.setUnread(0);
    test::drainEvents();
    EXPECT_FALSE(item.dot);
    EXPECT_EQ(item.toolTip, u"Kivo Ads"_s);
}

} // namespace
} // namespace kivo
