/*
 * Drives a WorkspaceModel on a real DesktopStore in a temporary folder, with fakes in place of the
 * browsers, the name prompt, the account page and the clock. Tests call the model and then compare
 * the settings in memory, desktop.json on disk, the model's error and the number of changed
 * signals. A successful save emits changed even if the file already held the same content; a
 * failed one sets the error and emits nothing. Deleting the folder makes the next real write fail,
 * which is how the tests tell whether something was written.
 */
#include "workspaces/WorkspaceModel.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "workspaces/DesktopStoreError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Does no browsing; it keeps what the factory was given, so that a test can read the workspace,
// tab and store back.
struct FakeBrowser : TabBrowser
{
    FakeBrowser(QUuid workspace, WorkspaceTab tab, std::optional<QUuid> store)
        : workspace(workspace), tab(std::move(tab)), popupStore(store)
    {}
    QUuid workspaceID() const override { return workspace; }
    QUuid tabID() const override { return tab.id; }

    QUuid workspace;
    WorkspaceTab tab;
    std::optional<QUuid> popupStore; // set for popups: the store they were made on
};

// Counts the browsers made, ordinary ones and popups together, so tests can tell a reused browser
// from a new one and see that a refused popup made none.
struct FakeFactory : TabBrowserFactory
{
    std::unique_ptr<TabBrowser> make(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &) override
    {
        ++made;
        return std::make_unique<FakeBrowser>(workspace, tab, std::nullopt);
    }
    std::unique_ptr<TabBrowser> makePopup(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &,
                                          const BrowserConfiguration &configuration) override
    {
        ++made;
        // Passes on the store of the configuration it was handed, so a test can check that the
        // popup was built on that one.
        return std::make_unique<FakeBrowser>(workspace, tab, configuration.storeIdentifier());
    }
    int made = 0;
};

struct FakeConfiguration : BrowserConfiguration
{
    explicit FakeConfiguration(std::optional<QUuid> id) : id(id) {}
    std::optional<QUuid> storeIdentifier() const override { return id; }
    // No value plays a configuration whose store has no identifier.
    std::optional<QUuid> id;
};

// Answers at once with a prepared value instead of waiting for a user, and keeps the latest
// request for checking. An answer without a value means the user cancelled.
struct FakePrompt : WorkspaceNamePrompt
{
    std::optional<QString> ask(const Request &request) override
    {
        asked = request;
        return answer;
    }
    std::optional<QString> answer;
    std::optional<Request> asked;
};

class WorkspaceModelTest : public ::testing::Test
{
protected:
    QString root() const { return dir.filePath(u"data"_s); }

    // Builds a model on the test's folder. Calling it again after destroying the first model acts
    // as a restart of the application on the same data.
    std::unique_ptr<WorkspaceModel> makeModel()
    {
        WorkspaceModel::Services services;
        // The model gets plain pointers to fixture members, so the fixture has to outlive it.
        services.browsers = &factory;
        services.namePrompt = &prompt;
        services.hosts.adsManager = u"ads.example.com"_s;
        services.hosts.facebook = u"social.example.com"_s;
        auto made = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(root()), account, clock,
                                                     std::move(services));
        // Counting starts after construction, so whatever the constructor repairs and saves does
        // not show up in the tests' counts.
        changeCount = 0;
        QObject::connect(made.get(), &WorkspaceModel::changed, [this] { ++changeCount; });
        return made;
    }

    // Reads the file afresh on each call. If it is missing or cannot be opened the result is an
    // empty object, so a check fails on its value instead of crashing.
    QJsonObject file() const
    {
        QFile in(root() + u"/desktop.json"_s);
        return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()).object() : QJsonObject();
    }

    // A missing key or an index past the end also comes out as an empty array, with size 0.
    QJsonArray fileTabs(int workspace = 0) const
    {
        return file().value(u"workspaces"_s).toArray().at(workspace).toObject().value(u"tabs"_s).toArray();
    }

    // The only certain sign of a save: with nowhere to write, it fails and shows why.
    void breakSaving() { ASSERT_TRUE(QDir(root()).removeRecursively()); }
    // Brings back the empty folder, not the file; desktop.json returns once a later save has
    // something to write. A failed ASSERT leaves just this helper, not the test that called it.
    void mendSaving() { ASSERT_TRUE(QDir().mkpath(root())); }

    // A live reference into the settings: later calls to the model change what it shows, so tests
    // copy the tabs first when they need the earlier state. Writing through it goes past the
    // model, without a save or a signal.
    BrowserWorkspace &selected() { return model->store().settings().selected(); }

    // The order of these members matters. makeModel() uses the ones above model, so they must be
    // initialised before it, and as members are destroyed in reverse, the model goes first while
    // the factory, prompt, clock and account it points to still exist.
    QTemporaryDir dir;
    test::ManualClock clock;
    FakeFactory factory;
    FakePrompt prompt;
    int changeCount = 0;
    PelorinAccount account{new test::FakeAccountPage, PelorinAccount::SessionTiming{}, clock};
    std::unique_ptr<WorkspaceModel> model = makeModel();
};

} // namespace

TEST_F(WorkspaceModelTest, WorkspacesWithoutTabsGetTheInitialTabsAtStart)
{
    EXPECT_EQ(selected().tabs.size(), 5);
    EXPECT_EQ(selected().selectedTab, selected().tabs.first().id);
    EXPECT_EQ(fileTabs().size(), 5);
    EXPECT_EQ(model->error(), std::nullopt);

    // Tabs already there are left alone at the next start.
    const QList<WorkspaceTab> tabs = selected().tabs;
    // The old model has to go first; the assignment alone would build the second one on the same
    // folder while the first still had it open.
    model.reset();
    model = makeModel();
    EXPECT_EQ(selected().tabs, tabs);
}

TEST_F(WorkspaceModelTest, FailedRepairAtStartIsNoError)
{
    // A store whose folder vanished after opening cannot save the repaired tabs.
    auto store = std::make_unique<DesktopStore>(dir.filePath(u"other"_s));
    ASSERT_TRUE(QDir(dir.filePath(u"other"_s)).removeRecursively());
    // Empty services are enough here, as the test asks for no browser and no name. The five tabs
    // must be there in memory although they could not be saved.
    WorkspaceModel other(std::move(store), account, clock, {});
    EXPECT_EQ(other.error(), std::nullopt);
    EXPECT_EQ(other.store().selected().tabs.size(), 5);
}

TEST_F(WorkspaceModelTest, ActiveTabAndTabSelection)
{
    const QList<WorkspaceTab> tabs = selected().tabs;
    EXPECT_EQ(model->active(), tabs[0]);
    model->selectTab(tabs[3].id);
    EXPECT_EQ(model->active(), tabs[3]);
    EXPECT_EQ(changeCount, 1);
    // The file holds ids in upper case without braces, while QUuid writes lower case, hence the
    // conversion.
    EXPECT_EQ(file().value(u"workspaces"_s).toArray()[0].toObject().value(u"selectedTab"_s),
              tabs[3].id.toString(QUuid::WithoutBraces).toUpper());
    // Set directly to reach a state that selectTab was not asked for. The fallback is the first
    // tab, not the one selected before.
    selected().selectedTab = QUuid::createUuid(); // names no tab
    EXPECT_EQ(model->active(), tabs[0]);
}

TEST_F(WorkspaceModelTest, EnsureWebTabSelected)
{
    const QList<WorkspaceTab> tabs = selected().tabs; // overview, two web tabs, ...
    // The overview at index 0 is selected, so the selection moves to the first web tab, index 1.
    model->ensureWebTabSelected();
    EXPECT_EQ(selected().selectedTab, tabs[1].id);
    EXPECT_EQ(changeCount, 1);

    model->selectTab(tabs[2].id);
    breakSaving();
    model->ensureWebTabSelected(); // already on a web tab: no save, no notice
    EXPECT_EQ(selected().selectedTab, tabs[2].id);
    EXPECT_EQ(model->error(), std::nullopt);
    // One signal from the first ensureWebTabSelected and one from selectTab; the second
    // ensureWebTabSelected adds none.
    EXPECT_EQ(changeCount, 2);
}

TEST_F(WorkspaceModelTest, OpenWebSelectsATabWithExactlyThatAddress)
{
    // A copy, since the calls below change the list this address comes from.
    const QString ads = *selected().tabs[1].url;
    model->openWeb(ads, u"Ads"_s);
    EXPECT_EQ(selected().tabs.size(), 5);
    EXPECT_EQ(selected().selectedTab, selected().tabs[1].id);

    // Addresses are compared as text: without its last character this one matches no tab, so a
    // sixth is added at the end and selected.
    model->openWeb(ads.chopped(1), u"Ads again"_s); // without the trailing "/"
    ASSERT_EQ(selected().tabs.size(), 6);
    EXPECT_EQ(selected().tabs.last().title, u"Ads again"_s);
    EXPECT_EQ(selected().tabs.last().kind, u"web"_s);
    EXPECT_EQ(selected().selectedTab, selected().tabs.last().id);
    EXPECT_EQ(fileTabs().size(), 6);

    model->newBrowserTab();
    EXPECT_EQ(selected().tabs.last().title, u"Facebook"_s);
    EXPECT_EQ(selected().tabs.last().url, u"https://social.example.com/"_s);
    EXPECT_EQ(selected().selectedTab, selected().tabs.last().id);
    // One signal for each of the three calls, the first included, although it merely selected a
    // tab that was already there.
    EXPECT_EQ(changeCount, 3);
}

TEST_F(WorkspaceModelTest, CloseDropsTheBrowserAndKeepsTheLastTab)
{
    const QList<WorkspaceTab> tabs = selected().tabs;
    // The browser is made on the first request and kept under the tab's id, so three requests
    // leave the factory's count at 1.
    ASSERT_NE(model->browser(tabs[1]), nullptr);
    EXPECT_EQ(model->browser(tabs[1]), model->browser(tabs[1]));
    EXPECT_EQ(factory.made, 1);

    model->selectTab(tabs[1].id);
    model->close(tabs[1].id);
    EXPECT_EQ(model->browsers().count(tabs[1].id), 0u);
    EXPECT_EQ(selected().selectedTab, tabs[2].id);
    EXPECT_EQ(fileTabs().size(), 4);

    // Four tabs are left: three rounds close one each, and the other seven meet the last tab,
    // which stays.
    for (int i = 0; i < 10; ++i)
        model->close(selected().tabs.first().id);
    EXPECT_EQ(selected().tabs.size(), 1);

    // The last tab: nothing happens, nothing is saved.
    const int before = changeCount;
    breakSaving();
    model->close(selected().tabs.first().id);
    EXPECT_EQ(selected().tabs.size(), 1);
    // Both checks are needed. An unchanged count could also come from a failed save, and the
    // missing error rules that out.
    EXPECT_EQ(changeCount, before);
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(WorkspaceModelTest, APageClosingItsOwnWindowClosesExactlyItsTab)
{
    // The ids passed are the browser's own, and closing destroys that browser.
    const QList<WorkspaceTab> tabs = selected().tabs;
    // The cast holds because FakeFactory makes nothing but FakeBrowser objects.
    auto *browser = static_cast<FakeBrowser *>(model->browser(tabs[2]));
    model->selectTab(tabs[2].id);
    // Deliberately passes the browser's own fields and not copies. If close takes them by
    // reference they vanish with the browser, so it must be done with them or have copied them
    // before that. The pointer is dead after this line, which is why the checks use the copied
    // tabs.
    model->close(browser->tab.id, browser->workspace);
    EXPECT_EQ(model->browsers().count(tabs[2].id), 0u);
    ASSERT_EQ(selected().tabs.size(), 4);
    for (const WorkspaceTab &tab : selected().tabs)
        EXPECT_NE(tab.id, tabs[2].id);
    EXPECT_EQ(selected().selectedTab, tabs[3].id);
    EXPECT_EQ(selected().closedTabs.last().id, tabs[2].id);
}

TEST_F(WorkspaceModelTest, CloseInANamedWorkspace)
{
    prompt.answer = u"Second"_s;
    // With false a workspace is added and selected, so the first one is now in the background and
    // the close below has to find it by id.
    model->nameWorkspace(false);
    const QUuid first = model->store().settings().workspaces[0].id;
    const QUuid tab = model->store().settings().workspaces[0].tabs[2].id;
    model->close(tab, first);
    EXPECT_EQ(model->store().settings().workspaces[0].tabs.size(), 4);
    EXPECT_EQ(selected().tabs.size(), 5);
    model->close(tab, QUuid::createUuid()); // no such workspace
    EXPECT_EQ(model->store().settings().workspaces[0].tabs.size(), 4);
}

TEST_F(WorkspaceModelTest, ReopenAndDuplicate)
{
    const QList<WorkspaceTab> tabs = selected().tabs;
    // Tabs return in the reverse order of closing and at the end of the row: closing 0 and 3
    // leaves 1, 2, 4; the first reopen gives 1, 2, 4, 3 and the second adds 0.
    model->close(tabs[0].id);
    model->close(tabs[3].id);
    model->reopenClosedTab();
    EXPECT_EQ(selected().tabs.last(), tabs[3]);
    EXPECT_EQ(selected().selectedTab, tabs[3].id);
    model->reopenClosedTab();
    EXPECT_EQ(selected().tabs.last(), tabs[0]);
    EXPECT_EQ(fileTabs().size(), 5);

    // Nothing to reopen saves, but the file already holds every byte: nothing is written,
    // so a folder gone meanwhile is no failure.
    breakSaving();
    model->reopenClosedTab();
    EXPECT_EQ(model->error(), std::nullopt);
    // The folder is empty now, so the six tabs found in the file at the end can only come from the
    // save after duplicating.
    mendSaving();

    // Tabs now: 1, 2, 4, 3, 0.
    model->duplicateTab(tabs[2].id);
    ASSERT_EQ(selected().tabs.size(), 6);
    // The original keeps its place at index 1; the copy follows at index 2 with an id of its own
    // and becomes the selected tab.
    EXPECT_EQ(selected().tabs[1].id, tabs[2].id);
    EXPECT_NE(selected().tabs[2].id, tabs[2].id);
    EXPECT_EQ(selected().tabs[2].url, tabs[2].url);
    EXPECT_EQ(selected().tabs[2].title, tabs[2].title);
    EXPECT_EQ(selected().selectedTab, selected().tabs[2].id);
    EXPECT_EQ(fileTabs().size(), 6);
}

TEST_F(WorkspaceModelTest, PopupsOpenOnlyOnTheWorkspacesOwnStore)
{
    const QUuid id = selected().id;
    // The workspace's id is also the identifier of its store. A foreign store and a configuration
    // without an identifier must both be refused.
    for (const std::optional<QUuid> &store : {std::optional<QUuid>(QUuid::createUuid()), std::optional<QUuid>()}) {
        // Cleared in each round, so the message found below was set by this very call.
        model->setError(std::nullopt);
        EXPECT_EQ(model->popup(id, QUrl(u"https://a.example/"_s), FakeConfiguration(store)), nullptr);
        EXPECT_EQ(model->error(), u"This popup did not match the workspace session and was blocked."_s);
        EXPECT_EQ(selected().tabs.size(), 5);
    }
    EXPECT_EQ(factory.made, 0);

    model->setError(std::nullopt);
    auto *browser = static_cast<FakeBrowser *>(
        model->popup(id, QUrl(u"https://a.example/p?code=1&x=2#f"_s), FakeConfiguration(id)));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->popupStore, id);
    // The code parameter and the fragment are dropped before the address is kept: ?code=1&x=2#f
    // becomes ?x=2.
    EXPECT_EQ(browser->tab.url, u"https://a.example/p?x=2"_s);
    EXPECT_EQ(selected().tabs.last().title, u"New tab"_s);
    EXPECT_EQ(selected().selectedTab, browser->tab.id);
    // The model owns the popup's browser like any other; popup() returns a plain pointer to that
    // same object.
    EXPECT_EQ(model->browsers().at(browser->tab.id).get(), browser);
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(WorkspaceModelTest, AdmittedPopupSelectsItsWorkspaceAndFallsBackToAdsManager)
{
    const QUuid first = selected().id;
    prompt.answer = u"Second"_s;
    model->nameWorkspace(false);
    // Without this the later check that the first workspace is selected would prove nothing.
    ASSERT_NE(selected().id, first);

    // A login address is not one a tab may remember, so the new tab gets the workspace's start
    // address for ads instead. The popup is opened for the workspace in the background, which
    // thereby becomes the selected one.
    auto *browser = static_cast<FakeBrowser *>(
        model->popup(first, QUrl(u"https://social.example.com/login.php"_s), FakeConfiguration(first)));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(selected().id, first);
    EXPECT_EQ(browser->tab.url, u"https://ads.example.com/adsmanager/"_s);
    EXPECT_EQ(file().value(u"selectedWorkspace"_s), first.toString(QUuid::WithoutBraces).toUpper());

    // Without an address as well.
    browser = static_cast<FakeBrowser *>(model->popup(first, std::nullopt, FakeConfiguration(first)));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->tab.url, u"https://ads.example.com/adsmanager/"_s);
}

TEST_F(WorkspaceModelTest, PopupOpensEvenWhenSavingFails)
{
    const QUuid id = selected().id;
    breakSaving();
    const int before = changeCount;
    // The browser and the sixth tab exist in memory; the failure shows in the error and in the
    // missing signal.
    EXPECT_NE(model->popup(id, QUrl(u"https://a.example/"_s), FakeConfiguration(id)), nullptr);
    EXPECT_NE(model->error(), std::nullopt);
    EXPECT_EQ(selected().tabs.size(), 6);
    EXPECT_EQ(changeCount, before);
}

TEST_F(WorkspaceModelTest, FinishedPageBecomesTheTabsAddressAndTitle)
{
    const QUuid workspace = selected().id;
    const WorkspaceTab tab = selected().tabs[1];
    // The emoji takes two QChars, so this title has 52 of them. It is cut to 46, the emoji and 44
    // letters, which makes 45 characters, and the emoji's pair stays whole.
    const QString longTitle = u"\U0001F600"_s + QString(50, u'x');

    model->browserFinished(workspace, tab.id, QUrl(u"https://a.example/x?token=1&k=2"_s), longTitle);
    const WorkspaceTab *saved = selected().tab(tab.id);
    EXPECT_EQ(saved->url, u"https://a.example/x?k=2"_s);
    EXPECT_EQ(saved->title, u"\U0001F600"_s + QString(44, u'x'));
    EXPECT_EQ(selected().lastOpened, clock.now());
    EXPECT_EQ(fileTabs()[1].toObject().value(u"url"_s), u"https://a.example/x?k=2"_s);

    // A page without a title updates the address and leaves the earlier title in place.
    model->browserFinished(workspace, tab.id, QUrl(u"https://a.example/y"_s), QString());
    EXPECT_EQ(selected().tab(tab.id)->title, u"\U0001F600"_s + QString(44, u'x'));
    EXPECT_EQ(selected().tab(tab.id)->url, u"https://a.example/y"_s);

    // A sign-in page is not remembered and nothing is saved.
    breakSaving();
    model->browserFinished(workspace, tab.id, QUrl(u"https://a.example/login"_s), u"Log in"_s);
    EXPECT_EQ(selected().tab(tab.id)->url, u"https://a.example/y"_s);
    EXPECT_EQ(model->error(), std::nullopt);
    // A tab that is gone: saved, with nothing new to write.
    model->browserFinished(workspace, QUuid::createUuid(), QUrl(u"https://a.example/z"_s), std::nullopt);
    EXPECT_EQ(model->error(), std::nullopt);
    // The next change is written, and where it cannot be, says so.
    model->browserFinished(workspace, tab.id, QUrl(u"https://a.example/z"_s), std::nullopt);
    // The folder has been gone since the sign-in step; this is the first call after it that alters
    // the content, so it is the first to fail.
    EXPECT_NE(model->error(), std::nullopt);
}

TEST_F(WorkspaceModelTest, FailedSaveKeepsTheChangeAndTheNextSaveWritesIt)
{
    const int before = changeCount;
    breakSaving();
    model->newBrowserTab();
    ASSERT_NE(model->error(), std::nullopt);
    EXPECT_TRUE(model->error()->contains(u"desktop.json"_s));
    EXPECT_EQ(selected().tabs.size(), 6);
    EXPECT_EQ(changeCount, before);

    mendSaving();
    model->newBrowserTab();
    // Five tabs, the one whose save failed and the new one: a save writes the whole state, so
    // nothing from the failed attempt is lost.
    EXPECT_EQ(fileTabs().size(), 7);
    EXPECT_EQ(changeCount, before + 1);
}

TEST_F(WorkspaceModelTest, SelectWorkspace)
{
    const QUuid first = selected().id;
    prompt.answer = u"Second"_s;
    model->nameWorkspace(false);
    model->selectWorkspace(first);
    EXPECT_EQ(selected().id, first);
    EXPECT_EQ(file().value(u"selectedWorkspace"_s), first.toString(QUuid::WithoutBraces).toUpper());

    breakSaving();
    const int before = changeCount;
    model->selectWorkspace(QUuid::createUuid());
    EXPECT_EQ(selected().id, first);
    EXPECT_EQ(model->error(), std::nullopt);
    // An unknown id leaves the selection alone, yet the model still saves and signals. The content
    // is unchanged, so nothing is written and the missing folder causes no error.
    EXPECT_EQ(changeCount, before + 1);
}

TEST_F(WorkspaceModelTest, NamingAWorkspace)
{
    // Cancelling must be told apart from an empty answer: it adds nothing, and the next case shows
    // that a blank name is an error.
    prompt.answer.reset(); // cancelled
    model->nameWorkspace(false);
    ASSERT_TRUE(prompt.asked);
    EXPECT_EQ(prompt.asked->message, u"Add a login workspace"_s);
    EXPECT_EQ(prompt.asked->text, QString());
    EXPECT_EQ(model->store().settings().workspaces.size(), 1);

    // Surrounding spaces are removed before the length is checked, so three spaces count as an
    // empty name. The same trimming turns " Second shop " into "Second shop" below.
    prompt.answer = u"   "_s;
    model->nameWorkspace(false);
    EXPECT_EQ(model->error(), u"Use a workspace name with 1–48 characters."_s);
    EXPECT_EQ(model->store().settings().workspaces.size(), 1);

    model->setError(std::nullopt);
    prompt.answer = u" Second shop "_s;
    model->nameWorkspace(false);
    ASSERT_EQ(model->store().settings().workspaces.size(), 2);
    EXPECT_EQ(selected().name, u"Second shop"_s);
    EXPECT_EQ(selected().tabs.size(), 5);
    EXPECT_EQ(selected().selectedTab, selected().tabs.first().id);
    EXPECT_EQ(fileTabs(1).size(), 5);

    prompt.answer = u"Renamed"_s;
    // With true the selected workspace is renamed, and the prompt starts with its current name.
    model->nameWorkspace(true);
    EXPECT_EQ(prompt.asked->message, u"Rename workspace"_s);
    EXPECT_EQ(prompt.asked->text, u"Second shop"_s);
    EXPECT_EQ(selected().name, u"Renamed"_s);
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(WorkspaceModelTest, AddedWorkspaceGetsTabsEvenWhenSavingFails)
{
    breakSaving();
    prompt.answer = u"Second"_s;
    model->nameWorkspace(false);
    EXPECT_NE(model->error(), std::nullopt);
    // The workspace stays in memory, selected and with its tabs, so a failed save never leaves one
    // without tabs here.
    ASSERT_EQ(model->store().settings().workspaces.size(), 2);
    EXPECT_EQ(selected().name, u"Second"_s);
    EXPECT_EQ(selected().tabs.size(), 5);
}

TEST_F(WorkspaceModelTest, SaveReportPeriods)
{
    struct Case
    {
        std::optional<int> decisions;
        int expected;
    };
    // A stored decision period of 90 or 7 is kept; 14 is not an allowed value and becomes 30, as
    // does a missing one.
    for (const Case &c : {Case{90, 90}, Case{7, 7}, Case{14, 30}, Case{std::nullopt, 30}}) {
        model->store().settings().decisionDays = c.decisions;
        const int before = changeCount;
        model->saveReportPeriods(30);
        // Makes sure that pending changes are on disk before the file is read.
        model->store().flush();
        EXPECT_EQ(file().value(u"reportDays"_s), 30);
        EXPECT_EQ(file().value(u"decisionDays"_s), c.expected);
        EXPECT_EQ(changeCount, before + 1);
    }
    EXPECT_EQ(model->error(), std::nullopt);

    // A period the file does not allow is refused and shown.
    const int before = changeCount;
    // The refusal leaves the period at 30 and emits no signal, unlike the accepted calls above.
    model->saveReportPeriods(14);
    EXPECT_NE(model->error(), std::nullopt);
    EXPECT_EQ(model->store().settings().reportDays, 30);
    EXPECT_EQ(changeCount, before);
}
