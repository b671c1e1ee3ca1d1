/*
 * Runs a shell on a scripted backend and a hand-moved clock and counts the requests to the alerts
 * path, which shows when a reload really reads and when it keeps what it holds. On the alerts
 * section age decides; on other sections a list already held is enough. The remaining tests check
 * that signing out empties the alerts and that the Connections store turns source states into the
 * dot.
 */
#include "alerts/AlertsCenter.h"
#include "alerts/ConnectionsScreenData.h"
#include "app/ShellModel.h"
#include "support/RunTask.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Section = ShellSection;

namespace {

const Brand one{u"b1"_s, u"Shop One"_s, std::nullopt, std::nullopt};
const Brand two{u"b2"_s, u"Shop Two"_s, std::nullopt, std::nullopt};

// The window's reload as far as the alerts centre and the Connections store go.
class ShellAlertsTest : public test::ShellFixture
{
protected:
    void SetUp() override
    {
        // The first alert has no read mark and so counts as unread: one unread out of two. Both
        // businesses get this same answer.
        account.backend.answer(AlertsCenter::path, R"({"data":{"storage_ready":true,"alerts":[
            {"alert_id":"a","title":"A"},{"alert_id":"b","title":"B","read":true}]}})");
        account.signIn({one, two});
    }

    int alertReads() const { return reads(AlertsCenter::path); }
};

} // namespace

TEST_F(ShellAlertsTest, OnTheAlertsSectionTheSelectedBusinessLoadsUnlessFresh)
{
    shell.setSection(Section::alerts);
    reload();
    EXPECT_EQ(alertReads(), 1);
    EXPECT_EQ(shell.alerts().unread(u"b1"_s), 1);
    // Seen ids go to the user defaults.
    EXPECT_TRUE(defaults.values.contains(u"alerts.seen.v1"_s));

    // Fresh means younger than 120 seconds: at 119 nothing is read. The forced read then starts
    // the age anew, so it takes another 120 seconds, not one, until the next plain reload reads.
    clock.advance(119s);
    reload();
    EXPECT_EQ(alertReads(), 1);
    reload(true);
    EXPECT_EQ(alertReads(), 2);
    clock.advance(120s);
    reload();
    EXPECT_EQ(alertReads(), 3);

    // Stale on activation after 300 seconds.
    clock.advance(299s);
    test::runTask(shell.reloadIfStale());
    EXPECT_EQ(alertReads(), 3);
    clock.advance(2s);
    test::runTask(shell.reloadIfStale());
    EXPECT_EQ(alertReads(), 4);
}

TEST_F(ShellAlertsTest, ElsewhereTheBadgeLoadsOnceWhenNoListIsHeld)
{
    shell.setSection(Section::brain);
    reload();
    // Even a forced reload reads nothing here, as the first one left a list for b1 that the badge
    // can use.
    reload(true);
    EXPECT_EQ(alertReads(), 1);
    EXPECT_EQ(account.backend.requests.first().query.value(u"brand_id"_s), u"b1"_s);

    // No list is held for b2 yet, so selecting it costs one more read.
    shell.selectBusiness(u"b2"_s);
    reload();
    EXPECT_EQ(alertReads(), 2);
    EXPECT_EQ(shell.alerts().unread(u"b2"_s), 1);
}

TEST_F(ShellAlertsTest, WithoutASessionTheAlertsAreCleared)
{
    reload();
    // Makes sure there is something to clear; otherwise the empty checks below would pass without
    // proving anything.
    ASSERT_TRUE(shell.alerts().list(u"b1"_s));
    account.set(AccountSessionState::signedOut, false, {});
    reload();
    EXPECT_TRUE(shell.alerts().lists().isEmpty());
    EXPECT_TRUE(shell.alerts().updatedAt().isEmpty());
}

TEST_F(ShellAlertsTest, TheConnectionsStoreFoldsItsSourcesIntoTheDot)
{
    account.backend.answer(ConnectionsScreenData::platformsPath, R"({"data":[{"platform":"shopify"}]})");
    account.backend.answer(ConnectionsScreenData::readinessPath,
                           R"({"data":{"brand_id":"b1","sources":[{"source":"meta","state":"stale"}]}})");
    shell.setSection(Section::connections);
    reload();
    auto *store = shell.screenStore<ConnectionsScreenData>(Section::connections);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->snapshot());
    EXPECT_EQ(store->snapshot()->sources.size(), 1);
    EXPECT_EQ(store->snapshot()->view.cards.at(0).name, u"Shopify"_s);
    // The one source is stale, which is enough to turn the dot to attention.
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::attention);
}
