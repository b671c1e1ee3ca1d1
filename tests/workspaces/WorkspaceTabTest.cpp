/*
 * Checks the value types beneath the workspace model: the start tabs, the filter for addresses
 * that may be remembered, and how a workspace changes its tabs, its selection and its closed tabs.
 * Everything happens in memory on values built by two small helpers, without a store or a browser.
 * Since tabs are found by id, tests note the ids or copy the tabs before a call that shifts the
 * list.
 */
#include "workspaces/WorkspaceTab.h"
#include "workspaces/BrowserWorkspace.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Each call gives a fresh id, so tabs with equal titles still differ. The address stays unset.
WorkspaceTab tab(const char *title, const char *kind = "web")
{
    return WorkspaceTab{QUuid::createUuid(), QString::fromUtf8(title), QString::fromUtf8(kind), std::nullopt};
}

// Titles are the numbers from 0 up. No tab is selected, so tests that depend on a selection set it
// themselves.
BrowserWorkspace workspaceWith(int count)
{
    BrowserWorkspace workspace;
    workspace.id = QUuid::createUuid();
    workspace.name = u"Shop"_s;
    for (int i = 0; i < count; ++i)
        workspace.tabs.append(tab(QByteArray::number(i).constData()));
    return workspace;
}

} // namespace

TEST(WorkspaceTabTest, InitialTabsAreTheFiveStartPagesWithFreshIds)
{
    OutsideHosts hosts;
    hosts.adsManager = u"ads.example.com"_s;
    hosts.businessSuite = u"suite.example.com"_s;
    const QList<WorkspaceTab> first = WorkspaceTab::initial(hosts);
    const QList<WorkspaceTab> second = WorkspaceTab::initial(hosts);

    ASSERT_EQ(first.size(), 5);
    const QStringList titles = {u"Overview"_s, u"Ads Manager"_s, u"Business Suite"_s, u"Analytics"_s, u"Decisions"_s};
    const QStringList kinds = {u"overview"_s, u"web"_s, u"web"_s, u"analytics"_s, u"decisions"_s};
    QSet<QUuid> ids;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first[i].title, titles[i]);
        EXPECT_EQ(first[i].kind, kinds[i]);
        ids << first[i].id << second[i].id;
    }
    // Two runs of five tabs give ten ids; one id used twice would make the set smaller.
    EXPECT_EQ(ids.size(), 10);
    EXPECT_EQ(first[0].url, std::nullopt);
    EXPECT_EQ(first[1].url, u"https://ads.example.com/adsmanager/"_s);
    EXPECT_EQ(first[2].url, u"https://suite.example.com/"_s);
    EXPECT_EQ(first[3].url, std::nullopt);
    EXPECT_EQ(first[4].url, std::nullopt);
}

// An address is either refused as a whole, giving no value, or returned with its fragment and
// secret query items removed. When no query item is left, the question mark goes too.
TEST(WorkspaceTabTest, SafeURLKeepsOnlyWhatMayBeRemembered)
{
    struct Case
    {
        const char *url;
        std::optional<QString> expected;
    };
    // Query names are compared without regard to case, so CODE and Token are dropped. Other values
    // keep their encoding: %26 must not turn into & and split the item. Sign-in words count in the
    // path, again in any case and after decoding (%6C is l, so %6Cogin is login), but not as a
    // query name, as the last row shows. Other schemes than https and any user name refuse the
    // address.
    const Case cases[] = {
        {"https://a.example/p?access_token=1&page=2&CODE=3", u"https://a.example/p?page=2"_s},
        {"https://a.example/p?page=2#section", u"https://a.example/p?page=2"_s},
        {"https://a.example/p#top", u"https://a.example/p"_s},
        {"https://a.example/p?state=x&nonce=y", u"https://a.example/p"_s},
        {"https://a.example/p?q=a%26b&Token=z", u"https://a.example/p?q=a%26b"_s},
        {"https://a.example:8443/x", u"https://a.example:8443/x"_s},
        {"https://a.example/Login/step", std::nullopt},
        {"https://a.example/x/two_factor", std::nullopt},
        {"https://a.example/%6Cogin", std::nullopt},
        {"https://a.example/v2/dialog/oauth", std::nullopt},
        {"https://a.example/account/recover", std::nullopt},
        {"http://a.example/p", std::nullopt},
        {"ftp://a.example/p", std::nullopt},
        {"https://user:pw@a.example/p", std::nullopt},
        {"https://user@a.example/p", std::nullopt},
        {"https://a.example/p?login=1", u"https://a.example/p?login=1"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkspaceTab::safeURL(QUrl(QString::fromUtf8(c.url))), c.expected) << c.url;
}

TEST(BrowserWorkspaceTest, ClosingMovesTheSelectionToTheTabThatTookItsPlace)
{
    BrowserWorkspace workspace = workspaceWith(3);
    // Takes a snapshot, as positions in the list shift with each close.
    const auto ids = [&] {
        QList<QUuid> out;
        for (const auto &t : workspace.tabs)
            out << t.id;
        return out;
    };
    const QList<QUuid> start = ids();

    workspace.selectedTab = start[1];
    // Of 0, 1, 2 the tab at index 1 goes, and 2 moves into that index and is selected.
    workspace.closeTab(start[1]); // selected middle: the next one
    EXPECT_EQ(workspace.selectedTab, start[2]);
    EXPECT_EQ(workspace.closedTabs.last().id, start[1]);

    // Nothing follows the closed tab now, so the selection falls back to index 0.
    workspace.closeTab(start[2]); // selected last: the new last one
    EXPECT_EQ(workspace.selectedTab, start[0]);

    // The refused close must not leave an entry among the closed tabs either, which therefore stay
    // at two.
    workspace.closeTab(start[0]); // the only tab stays
    EXPECT_EQ(workspace.tabs.size(), 1);
    EXPECT_EQ(workspace.closedTabs.size(), 2);

    BrowserWorkspace other = workspaceWith(3);
    other.selectedTab = other.tabs[2].id;
    // The selected tab moves from index 2 to 1; the selection is an id and follows it.
    other.closeTab(other.tabs[0].id); // not selected: selection stays
    EXPECT_EQ(other.selectedTab, other.tabs[1].id);
    other.selectedTab.reset();
    other.closeTab(other.tabs[0].id); // no selection stays none
    EXPECT_EQ(other.selectedTab, std::nullopt);

    other.closeTab(QUuid::createUuid()); // unknown id: nothing
    EXPECT_EQ(other.tabs.size(), 1);
}

TEST(BrowserWorkspaceTest, KeepsTheLastTwentyClosedTabsAndReopensTheNewest)
{
    BrowserWorkspace workspace = workspaceWith(22);
    QList<QUuid> closedOrder;
    // Closing 21 of 22 tabs leaves one open and exceeds the limit of 20 by one, so the oldest
    // entry, closedOrder[0], is dropped.
    for (int i = 0; i < 21; ++i) {
        closedOrder << workspace.tabs.first().id;
        workspace.closeTab(workspace.tabs.first().id);
    }
    ASSERT_EQ(workspace.closedTabs.size(), 20);
    EXPECT_EQ(workspace.closedTabs.first().id, closedOrder[1]);
    EXPECT_EQ(workspace.closedTabs.last().id, closedOrder[20]);

    workspace.reopenTab();
    EXPECT_EQ(workspace.tabs.last().id, closedOrder[20]);
    EXPECT_EQ(workspace.selectedTab, closedOrder[20]);
    EXPECT_EQ(workspace.closedTabs.size(), 19);

    // A closed entry whose tab is open again is dropped without a second copy.
    workspace.closedTabs.append(workspace.tabs.first());
    const auto before = workspace.tabs;
    workspace.reopenTab();
    EXPECT_EQ(workspace.tabs, before);
    EXPECT_EQ(workspace.closedTabs.size(), 19);

    // With nothing closed, reopening has no effect.
    BrowserWorkspace empty = workspaceWith(1);
    empty.reopenTab();
    EXPECT_EQ(empty.tabs.size(), 1);
}

TEST(BrowserWorkspaceTest, DuplicatePlacesASelectedCopyRightAfter)
{
    BrowserWorkspace workspace = workspaceWith(3);
    workspace.tabs[1].url = u"https://a.example/"_s;
    // A copy, because duplicating inserts into the list and may move its elements.
    const WorkspaceTab original = workspace.tabs[1];
    workspace.duplicateTab(original.id);

    ASSERT_EQ(workspace.tabs.size(), 4);
    // Taken after the insertion and last used before the next call that could change the list.
    const WorkspaceTab &copy = workspace.tabs[2];
    EXPECT_NE(copy.id, original.id);
    EXPECT_EQ(copy.title, original.title);
    EXPECT_EQ(copy.kind, original.kind);
    EXPECT_EQ(copy.url, original.url);
    EXPECT_EQ(workspace.selectedTab, copy.id);

    // An unknown id adds nothing.
    workspace.duplicateTab(QUuid::createUuid());
    EXPECT_EQ(workspace.tabs.size(), 4);
}

TEST(BrowserWorkspaceTest, PreferredWebTab)
{
    BrowserWorkspace workspace;
    workspace.tabs = {tab("Overview", "overview"), tab("A"), tab("B")};
    workspace.selectedTab = workspace.tabs[0].id;
    // The selected overview is no web tab, so the first web tab in the row is preferred; a
    // selected web tab wins over an earlier one, as B does over A below.
    EXPECT_EQ(workspace.preferredWebTab(), workspace.tabs[1].id);
    workspace.selectedTab = workspace.tabs[2].id;
    EXPECT_EQ(workspace.preferredWebTab(), workspace.tabs[2].id);
    // The selection still names B, which is no longer in the list; without a web tab there is no
    // answer.
    workspace.tabs = {tab("Overview", "overview")};
    EXPECT_EQ(workspace.preferredWebTab(), std::nullopt);
}
