/*
 * Drives the section that lists workspaces and their web tabs through a real model and store,
 * while browsers, account page, clock and name prompt are fakes. Each test gets a new window,
 * store directory and model, acts through clicks, menu items or keys, and reads the outcome from
 * both model and widgets. The window counts the firings of its own shortcuts, which tells whether
 * the section took a key or let it pass. The tests rely on a starting workspace of five tabs: an
 * overview, the web tabs Ads Manager and Business Suite, and two that are not web tabs.
 */
#include "workspaces/ui/OpenInView.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Input.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenHeader.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/WindowKeys.h"
#include "workspaces/WorkspaceListModel.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/AddressFocusRequest.h"
#include "workspaces/ui/WorkspaceListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

// Browsers without a web engine: the section's lists, menus and keys need none.
struct FakeBrowser : TabBrowser
{
    FakeBrowser(QUuid workspace, QUuid tab) : workspace(workspace), tab(tab) {}
    QUuid workspaceID() const override { return workspace; }
    QUuid tabID() const override { return tab; }
    QUuid workspace;
    QUuid tab;
};

struct FakeFactory : TabBrowserFactory
{
    std::unique_ptr<TabBrowser> make(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &) override
    {
        return std::make_unique<FakeBrowser>(workspace, tab.id);
    }
    std::unique_ptr<TabBrowser> makePopup(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &,
                                          const BrowserConfiguration &) override
    {
        return std::make_unique<FakeBrowser>(workspace, tab.id);
    }
};

// Replies at once instead of showing a dialog. The answer stays set between calls, so a test that
// needs another name must change it first; until then ask() returns an empty optional.
struct FakePrompt : WorkspaceNamePrompt
{
    std::optional<QString> ask(const Request &) override { return answer; }
    std::optional<QString> answer;
};

// Declared as flag sets, not single enum values, so that pairs of a key and its modifiers all have
// one type, as the list of keys looped over below needs.
const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The section in a window that has its own Close (Ctrl+W) and Refresh (Ctrl+R), as the
// desktop window does.
class OpenInViewTest : public ::testing::Test
{
protected:
    OpenInViewTest()
    {
        account = std::make_unique<PelorinAccount>(new FakeAccountPage, PelorinAccount::SessionTiming{}, clock);
        WorkspaceModel::Services services;
        services.browsers = &factory;
        services.namePrompt = &prompt;
        // Names under .invalid are reserved and never resolve, so tabs opened at these hosts reach
        // no real site. The tests look for the same hosts in tab addresses.
        services.hosts.adsManager = u"ads.invalid"_s;
        services.hosts.businessSuite = u"suite.invalid"_s;
        services.hosts.facebook = u"social.invalid"_s;
        model = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(dir.filePath(u"data"_s)), *account,
                                                 clock, std::move(services));
        window.resize(1100, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new OpenInView(*model, &window);
        layout->addWidget(view);
        for (const auto &[keys, count] : {std::pair{QKeySequence(ctrl | Qt::Key_W), &windowCloses},
                                          std::pair{QKeySequence(ctrl | Qt::Key_R), &windowRefreshes},
                                          std::pair{QKeySequence(ctrl | Qt::ALT | Qt::Key_T), &otherShortcuts}}) {
            auto *action = new QAction(&window);
            action->setShortcut(keys);
            // The pointer is captured by value because the loop's variables end with each pass,
            // while the counters live as long as the fixture.
            QObject::connect(action, &QAction::triggered, [count] { ++*count; });
            window.addAction(action);
        }
    }

    // The view was built on the model, so it goes first. Left to its parent window, it would be
    // deleted only after this body had reset the model. Deleting a child also removes it from its
    // parent, so the window does not delete it again.
    ~OpenInViewTest() override
    {
        delete view;
        model.reset();
    }

    const BrowserWorkspace &selected() const { return model->store().selected(); }

    QStringList tabTitles() const
    {
        QStringList titles;
        for (const QAbstractButton *button : view->tabButtons())
            titles.append(button->accessibleName());
        return titles;
    }

    // Finds a web tab by its place among the web tabs alone, as the counter moves only when the
    // kind matches. With an overview followed by two web tabs, index 1 skips the overview, passes
    // the first web tab at 0 and returns the second. With too few web tabs the id is null.
    QUuid webTab(int index) const
    {
        int seen = 0;
        for (const WorkspaceTab &tab : selected().tabs) {
            if (tab.kind == u"web"_s && seen++ == index)
                return tab.id;
        }
        return {};
    }

    // Asks whether the notice would show if the section were shown, so the answer does not depend
    // on the window being visible.
    bool noticeShown() const { return view->notice()->isVisibleTo(view); }

    QAbstractItemModel *rows() const { return view->workspaceList()->model(); }
    QModelIndex row(int number) const { return rows()->index(number, 0); }

    // Members are destroyed from last to first. The directory comes before the model so that it is
    // still there while the store goes, and the factory, prompt, clock and account given to the
    // model outlive it as well.
    QTemporaryDir dir;
    FakeFactory factory;
    FakePrompt prompt;
    test::ManualClock clock;
    std::unique_ptr<PelorinAccount> account;
    std::unique_ptr<WorkspaceModel> model;
    QWidget window;
    OpenInView *view = nullptr;
    int windowCloses = 0;
    int windowRefreshes = 0;
    int otherShortcuts = 0;
};

} // namespace

TEST_F(OpenInViewTest, ListsTheWorkspacesAndTheSelectedOnesWebTabs)
{
    ASSERT_TRUE(activate(&window));
    EXPECT_EQ(view->header()->title(), u"Open in… · My business"_s);
    ASSERT_EQ(rows()->rowCount(), 1);
    EXPECT_EQ(row(0).data(Qt::AccessibleTextRole), u"Workspace: My business"_s);
    EXPECT_EQ(row(0).data(WorkspaceListModel::pagesRole), u"2 pages"_s);

    // The overview tab was selected; appearing moves the selection to the first web tab.
    EXPECT_EQ(tabTitles(), (QStringList{u"Tab: Ads Manager"_s, u"Tab: Business Suite"_s}));
    EXPECT_EQ(model->active().id, webTab(0));
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(view->tabCloseButtons().at(1)->accessibleName(), u"Close Business Suite"_s);

    // A workspace whose tabs are all of other kinds has "0 pages" and the notice.
    prompt.answer = u"Second"_s;
    view->addWorkspaceButton()->click();
    drainEvents();
    const QUuid second = selected().id;
    // The loop walks a copy, because close() changes the list of tabs it would otherwise be
    // iterating over.
    for (const WorkspaceTab &tab : QList<WorkspaceTab>(selected().tabs)) {
        if (tab.kind == u"web"_s)
            model->close(tab.id);
    }
    ASSERT_EQ(rows()->rowCount(), 2);
    EXPECT_EQ(row(1).data(WorkspaceListModel::pagesRole), u"0 pages"_s);
    EXPECT_TRUE(view->workspaceList()->selectionModel()->isSelected(row(1)));
    EXPECT_EQ(view->header()->title(), u"Open in… · Second"_s);
    EXPECT_TRUE(view->tabButtons().isEmpty());
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(view->notice()->titleLabel()->text(), u"No pages"_s);

    // Selecting a workspace shows its web tab.
    WorkspaceListView *list = view->workspaceList();
    click(list->viewport(), list->visualRect(row(0)).center());
    EXPECT_NE(selected().id, second);
    EXPECT_TRUE(list->selectionModel()->isSelected(row(0)));
    EXPECT_EQ(model->active().kind, u"web"_s);
    EXPECT_FALSE(noticeShown());

    // The notice's action opens Ads Manager in the workspace without pages.
    model->selectWorkspace(second);
    view->notice()->actionButton()->click();
    EXPECT_EQ(model->active().title, u"Ads Manager"_s);
    EXPECT_EQ(model->active().url, u"https://ads.invalid/adsmanager/"_s);
    EXPECT_FALSE(noticeShown());
}

TEST_F(OpenInViewTest, TabKeysActOnTheSectionAndNeverReachTheWindow)
{
    ASSERT_TRUE(activate(&window));
    const QUuid adsManager = webTab(0);
    const QUuid suite = webTab(1);

    // Cycling wraps around among the web tabs.
    typeKey(&window, Qt::Key_BracketRight, ctrlShift);
    EXPECT_EQ(model->active().id, suite);
    // On a US layout Shift turns the bracket into a brace, so the same chord can arrive under
    // either key code.
    typeKey(&window, Qt::Key_BraceRight, ctrlShift);
    EXPECT_EQ(model->active().id, adsManager);
    typeKey(&window, Qt::Key_BracketLeft, ctrlShift);
    EXPECT_EQ(model->active().id, suite);

    // Ctrl+T opens a browser tab and asks for the address field.
    typeKey(&window, Qt::Key_T, ctrl);
    EXPECT_EQ(model->active().title, u"Facebook"_s);
    EXPECT_EQ(selected().tabs.size(), 6);
    // The count stays at 1 because nothing here takes the request up, whereas a BrowserPane brings
    // it back to 0.
    EXPECT_EQ(view->addressFocusRequest().value(), 1);

    // Ctrl+W closes the active web tab, Ctrl+Shift+T brings it back.
    const QUuid facebook = model->active().id;
    typeKey(&window, Qt::Key_W, ctrl);
    EXPECT_EQ(selected().tabs.size(), 5);
    EXPECT_EQ(selected().closedTabs.last().id, facebook);
    typeKey(&window, Qt::Key_T, ctrlShift);
    EXPECT_EQ(model->active().id, facebook);
    EXPECT_TRUE(selected().closedTabs.isEmpty());

    // Ctrl+R has no page to act on here, and is still the section's.
    typeKey(&window, Qt::Key_R, ctrl);

    EXPECT_EQ(windowCloses, 0);
    EXPECT_EQ(windowRefreshes, 0);

    // Other keys go on to the window.
    typeKey(&window, Qt::Key_T, ctrl | Qt::AltModifier);
    EXPECT_EQ(otherShortcuts, 1);
    EXPECT_EQ(selected().tabs.size(), 6);
}

TEST_F(OpenInViewTest, WithoutAWebTabTheKeysAreStillTaken)
{
    ASSERT_TRUE(activate(&window));
    // Index 0 both times: once the first web tab is closed, the second has moved up into its
    // place.
    model->close(webTab(0));
    model->close(webTab(0));
    // Selects the overview explicitly, so the test does not depend on which tab the model picks
    // after a close.
    model->selectTab(selected().tabs.first().id);
    ASSERT_EQ(model->active().kind, u"overview"_s);
    ASSERT_TRUE(noticeShown());
    const qsizetype tabs = selected().tabs.size();

    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_W, ctrl}, std::pair{Qt::Key_R, ctrl}, std::pair{Qt::Key_BracketLeft, ctrlShift},
          std::pair{Qt::Key_BracketRight, ctrlShift}}) {
        // There is no web tab to close, reload or step to. The key must neither close the overview
        // nor move the selection, and the counters below show that it was not passed on either.
        typeKey(&window, key, modifiers);
        EXPECT_EQ(selected().tabs.size(), tabs);
        EXPECT_EQ(model->active().kind, u"overview"_s);
    }
    EXPECT_EQ(windowCloses, 0);
    EXPECT_EQ(windowRefreshes, 0);

    // Ctrl+L opens a browser tab first, so there is an address field to focus.
    typeKey(&window, Qt::Key_L, ctrl);
    EXPECT_EQ(model->active().title, u"Facebook"_s);
    EXPECT_EQ(view->addressFocusRequest().value(), 1);
    EXPECT_FALSE(noticeShown());
}

TEST_F(OpenInViewTest, KeysBelongToTheWindowWhenTheSectionCannotTakeThem)
{
    ASSERT_TRUE(activate(&window));
    const qsizetype tabs = selected().tabs.size();

    // A modal dialog over the window (a sheet, the name prompt) has the keys.
    {
        // The dialog has a block of its own so that it is destroyed, and its modality with it,
        // before another window is activated.
        QDialog dialog(&window);
        dialog.setModal(true);
        ASSERT_TRUE(activate(&dialog));
        typeKey(&dialog, Qt::Key_T, ctrl);
        typeKey(&dialog, Qt::Key_W, ctrl);
        EXPECT_EQ(selected().tabs.size(), tabs);
    }

    // Keys typed into another window of the application.
    QWidget other;
    auto *closeOther = new QAction(&other);
    // The same key as the section's close: one firing shows that this window's action got it, the
    // unchanged tab count that the section did not act as well.
    closeOther->setShortcut(QKeySequence(ctrl | Qt::Key_W));
    int otherCloses = 0;
    QObject::connect(closeOther, &QAction::triggered, [&otherCloses] { ++otherCloses; });
    other.addAction(closeOther);
    ASSERT_TRUE(activate(&other));
    typeKey(&other, Qt::Key_W, ctrl);
    typeKey(&other, Qt::Key_T, ctrl);
    EXPECT_EQ(otherCloses, 1);
    EXPECT_EQ(selected().tabs.size(), tabs);
    other.hide();

    // Another section shown in the window: the window's Close works again.
    ASSERT_TRUE(activate(&window));
    // The window stays active and only the section is hidden, so its own visibility is the one
    // condition that changes here.
    view->hide();
    typeKey(&window, Qt::Key_W, ctrl);
    EXPECT_EQ(windowCloses, 1);
    EXPECT_EQ(selected().tabs.size(), tabs);
}

TEST_F(OpenInViewTest, TabMenuDuplicatesClosesAndReopens)
{
    ASSERT_TRUE(activate(&window));
    const QUuid adsManager = webTab(0);
    // Returns the menu together with its actions, because the actions belong to it and must not be
    // used after it is gone. Each block below asks for a new menu, so the state of its items is
    // current.
    const auto actions = [this](const QUuid &tab) {
        std::unique_ptr<QMenu> menu(view->tabMenu(tab));
        QList<QAction *> found;
        for (QAction *action : menu->actions())
            found.append(action);
        return std::pair{std::move(menu), found};
    };

    {
        auto [menu, items] = actions(adsManager);
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items.at(0)->text(), u"Duplicate tab"_s);
        EXPECT_EQ(items.at(1)->text(), u"Close tab"_s);
        EXPECT_TRUE(items.at(2)->isSeparator());
        EXPECT_EQ(items.at(3)->text(), u"Reopen closed tab"_s);
        EXPECT_FALSE(items.at(3)->isEnabled());
        items.at(0)->trigger();
    }
    EXPECT_EQ(tabTitles(), (QStringList{u"Tab: Ads Manager"_s, u"Tab: Ads Manager"_s, u"Tab: Business Suite"_s}));
    const QUuid copy = model->active().id;
    EXPECT_NE(copy, adsManager);

    {
        auto [menu, items] = actions(copy);
        items.at(1)->trigger();
    }
    EXPECT_EQ(tabTitles().size(), 2);
    {
        // The menu of the remaining Ads Manager tab brings back a different one: this item works
        // on the workspace's closed tabs, not on the tab the menu was made for.
        auto [menu, items] = actions(adsManager);
        ASSERT_TRUE(items.at(3)->isEnabled());
        items.at(3)->trigger();
    }
    EXPECT_EQ(model->active().id, copy);
    EXPECT_EQ(tabTitles().size(), 3);

    // Chips select and close their tabs.
    view->tabButtons().at(1)->click();
    // The reopened copy came back at the end, so the order is Ads Manager, Business Suite, Ads
    // Manager and index 1 is Business Suite. Closing index 0 then removes the original and leaves
    // the copy last.
    EXPECT_EQ(model->active().id, webTab(1));
    view->tabCloseButtons().at(0)->click();
    EXPECT_EQ(tabTitles(), (QStringList{u"Tab: Business Suite"_s, u"Tab: Ads Manager"_s}));
}

TEST_F(OpenInViewTest, HeaderButtonsAndWorkspaceMenu)
{
    ASSERT_TRUE(activate(&window));
    view->newTabButton()->click();
    EXPECT_EQ(model->active().title, u"Facebook"_s);
    EXPECT_EQ(model->active().url, u"https://social.invalid/"_s);
    EXPECT_EQ(view->addressFocusRequest().value(), 1);

    // Quick buttons select the tab already open at that address, else open one.
    view->adsManagerButton()->click();
    EXPECT_EQ(model->active().id, webTab(0));
    // Counted after the first quick button, so the comparison below shows that the second one
    // selects the open tab without adding another.
    const qsizetype tabs = selected().tabs.size();
    view->businessSuiteButton()->click();
    EXPECT_EQ(model->active().id, webTab(1));
    EXPECT_EQ(selected().tabs.size(), tabs);

    // "Rename" on a row renames that workspace, selecting it first.
    prompt.answer = u"Second"_s;
    view->addWorkspaceButton()->click();
    drainEvents();
    // The added workspace is selected at this point, so renaming the first one through its menu
    // has to move the selection as well.
    const QUuid first = model->store().settings().workspaces.first().id;
    std::unique_ptr<QMenu> menu(view->workspaceMenu(first));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), u"Rename"_s);
    prompt.answer = u"Storefront"_s;
    menu->actions().first()->trigger();
    drainEvents();
    EXPECT_EQ(selected().id, first);
    EXPECT_EQ(selected().name, u"Storefront"_s);
    EXPECT_EQ(row(0).data(Qt::AccessibleTextRole), u"Workspace: Storefront"_s);
    EXPECT_EQ(view->header()->title(), u"Open in… · Storefront"_s);
}

TEST_F(OpenInViewTest, AListOfFortyWorkspacesKeepsItsRowsAndScrollsToTheLast)
{
    window.resize(1100, 500);
    // One workspace exists already, so numbers 2 to 40 make forty, and row 39, counted from 0, is
    // Workspace 40. They go straight into the store, past the name prompt.
    for (int number = 2; number <= 40; ++number)
        model->store().add(u"Workspace %1"_s.arg(number));
    model->selectWorkspace(model->store().settings().workspaces.first().id);
    ASSERT_TRUE(activate(&window));
    WorkspaceListView *list = view->workspaceList();
    ASSERT_EQ(rows()->rowCount(), 40);

    // Every row at its height, whatever the count; the list scrolls what does not fit.
    for (const int number : {0, 21, 39})
        EXPECT_EQ(list->visualRect(row(number)).height(), list->rowHeight()) << number;
    // Confirms the premise of what follows: forty rows at full height are taller than the
    // viewport, so the last one starts out of sight.
    EXPECT_GT(40 * list->rowHeight(), list->viewport()->height());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->viewport()->rect().contains(list->visualRect(row(39))));

    // The wheel scrolls it.
    const QPoint middle = list->viewport()->rect().center();
    // An angle delta of -120 is one notch of an ordinary wheel turned towards the user, which
    // scrolls down. The pixel delta is left empty, so the angle alone has to do it.
    QWheelEvent wheel(middle, list->viewport()->mapToGlobal(middle), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);

    // The keys reach the last one, which shows whole and becomes the selected workspace.
    list->setFocus();
    pressKey(list, Qt::Key_End);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(row(39))));
    EXPECT_EQ(selected().name, u"Workspace 40"_s);
    EXPECT_TRUE(list->selectionModel()->isSelected(row(39)));
    EXPECT_EQ(row(39).data(Qt::AccessibleTextRole), u"Workspace: Workspace 40"_s);
}

TEST_F(OpenInViewTest, ANameAtTheLimitEndsInAnEllipsisInTheHeaderAndReadsWhole)
{
    const QString name = QString(48, u'W');
    model->store().rename(name);
    model->selectWorkspace(selected().id);
    window.resize(900, 600);
    ASSERT_TRUE(activate(&window));
    // The label is needed because the header's title() gives the whole text, while shownLines()
    // gives what is left after fitting.
    auto *title = view->header()->findChild<FitLabel *>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(view->header()->title(), u"Open in… · "_s + name);
    const QStringList shown = title->shownLines();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(u'…')) << shown.first().toStdString();
    EXPECT_EQ(title->toolTip(), view->header()->title());
    // The buttons beside it keep their room.
    EXPECT_GE(view->adsManagerButton()->width(), view->adsManagerButton()->sizeHint().width());
}
