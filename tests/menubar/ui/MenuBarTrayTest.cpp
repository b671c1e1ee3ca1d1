/*
 * Drives a MenuBarTray over fakes of the account, window, alerts, figures reader, tray item and
 * clock, and checks what reaches them. A test builds the controller through make() or signedIn(),
 * changes an input, lets queued events run with drainEvents(), then looks at the tray item, the
 * recorded reads, the panel or a freshly built menu. Time moves only when a test advances the
 * manual clock, so timer checks are exact to the second. Two tests need a display of a particular
 * kind and skip themselves, with a reason, when it cannot be had.
 */
#include "menubar/ui/MenuBarTray.h"
#include "menubar/MenuBarPresenter.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/PopoverStore.h"
#include "menubar/ui/MenuBarMenus.h"
#include "menubar/ui/MenuBarPanel.h"
#include "menubar/ui/MenuBarPanelController.h"
#include "menubar/ui/PopoverView.h"
#include "platform/ui/TrayStatusItem.h"
#include "support/FakeLoginItem.h"
#include "support/FakeMenuBar.h"
#include "support/FakePopoverReader.h"
#include "support/FakeStatusItem.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/MenuReach.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"
#include "support/WaitUntil.h"
#include "support/WestonSession.h"
#include "support/WindowKeys.h"
#include "support/XvfbDisplay.h"

#include "kit/ui/FitLabel.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ThemeScope.h"
#include "metrics/DisplayCurrencyChoices.h"
#include "platform/NotificationService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using State = MenuBarAccount::SessionState;
using namespace std::chrono_literals;

// Both texts are read as Latin-1, so a name with characters outside it would come out wrong; write
// such names as UTF-16 literals instead.
Brand brand(const char *id, const char *name)
{
    return Brand{QString::fromLatin1(id), QString::fromLatin1(name), {}, {}};
}

// Fills in revenue alone, in US dollars, so a test can tell one answer from another by the title:
// 1234 shows as $1.2K, 2000 as $2K.
PopoverReader::Figures storeSales(double revenue)
{
    PopoverReader::Figures answer;
    answer.data.revenue = MetricValue{revenue, std::nullopt, std::nullopt, std::nullopt};
    MetricsMeta meta;
    meta.commerce = CommerceMeta{u"shopify"_s, std::nullopt, true};
    meta.revenueSource = u"shopify"_s;
    answer.meta = meta;
    answer.currency = u"USD"_s;
    return answer;
}

// The items shown, in order.
QStringList titles(const QMenu *menu)
{
    // Hidden items are left out, a separator reads "--" and a checked item ends in " [x]", so
    // comparing one list covers order, presence and check marks. Texts are the raw ones of the
    // actions, with an ampersand still doubled.
    QStringList result;
    for (const QAction *action : menu->actions())
        if (action->isVisible())
            result.append(action->isSeparator() ? u"--"_s
                                                : action->text() + (action->isChecked() ? u" [x]"_s : QString()));
    return result;
}

// Finds the first item whose raw text is exactly the one given, without the " [x]" that titles()
// adds. A miss records a failure but does not stop the test, and gives null.
QAction *action(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

// The fakes are members rather than locals of make(), so a test can set them before the controller
// exists and change or read them afterwards.
class MenuBarTrayTest : public ::testing::Test
{
protected:
    // Builds the controller over the fixture's fakes while the account is still restoring. With a
    // real tray item the environment's statusItem stays unset and so does item, so such a test
    // must reach the tray through the controller.
    MenuBarTray &make(bool withAlerts = true, bool realTrayItem = false)
    {
        MenuBarTray::Environment environment;
        if (!realTrayItem) {
            auto statusItem = std::make_unique<test::FakeStatusItem>();
            // The plain pointer is taken before the move, because the unique_ptr is empty
            // afterwards; from then on it is valid only as long as the controller's item lives.
            item = statusItem.get();
            environment.statusItem = std::move(statusItem);
        }
        auto fakeReader = std::make_unique<test::FakePopoverReader>();
        reader = fakeReader.get();
        // Set before the controller is built, so whichever read comes first already finds figures
        // to return.
        reader->answer = storeSales(1234);
        environment.reader = std::move(fakeReader);
        // Counts the request instead of ending the process, which would take the test run with it.
        environment.quit = [this] { ++quits; };
        controller = std::make_unique<MenuBarTray>(account, window, withAlerts ? &alerts : nullptr,
                                                   PlatformSeams{login, opener, preferences, notifications, defaults},
                                                   clock, std::move(environment));
        QObject::connect(controller.get(), &MenuBarTray::windowRequested, [this] { ++windowsOpened; });
        // Lets work queued during construction finish, so a test's first look does not depend on
        // it.
        test::drainEvents();
        return *controller;
    }

    // Signed in with businesses, the first load done.
    MenuBarTray &signedIn(QList<Brand> businesses = {brand("b1", "Alpha"), brand("b2", "Beta")})
    {
        // The controller is built first and the sign-in comes second, so it goes through the
        // change from restoring to signed in rather than starting signed in.
        MenuBarTray &c = make();
        account.set(State::signedIn, std::move(businesses));
        test::drainEvents();
        return c;
    }

    test::MemoryDefaults defaults;
    // Constructed from defaults, so it has to stay below it in the class.
    Preferences preferences{defaults};
    test::ManualClock clock;
    test::RecordingUrlOpener opener;
    test::FakeLoginItem login;
    NotificationService notifications;
    test::FakeMenuBarAccount account;
    test::FakeMenuBarWindow window;
    test::FakeMenuBarAlerts alerts;
    // Owned by the controller's side once make() has run, and null before that or with a real tray
    // item.
    test::FakeStatusItem *item = nullptr;
    test::FakePopoverReader *reader = nullptr;
    int windowsOpened = 0;
    int quits = 0;
    // Declared last so that it is destroyed first: it was given references to the account, window,
    // clock and seams above, which must outlive it.
    std::unique_ptr<MenuBarTray> controller;
};

TEST_F(MenuBarTrayTest, RestoringShowsLoadingAndReadsNothing)
{
    make();
    // An ellipsis stands for figures still to come. A blank title means something else: signed
    // out, or sales switched off.
    EXPECT_EQ(item->title, u" \u2026"_s);
    EXPECT_FALSE(item->dot);
    EXPECT_EQ(item->label, u"Kivo Ads"_s);
    EXPECT_TRUE(reader->calls.isEmpty());
    // The key joins the session state, the business ids and a chosen business with bars; here the
    // last two are empty.
    EXPECT_EQ(controller->refresher().storeKey(), u"restoring||"_s);
}

TEST_F(MenuBarTrayTest, SignInLoadsTheFiguresAndEveryBusinessesAlerts)
{
    // Set before the sign-in, so the first load must take the window's business b2 and not b1, the
    // first of the list.
    window.business = u"b2"_s;
    // b1 comes twice on purpose. The key and the alerts' ids keep the duplicate and its order,
    // while the names hold one entry for b1, the first one seen: "Alpha", not "Alpha again".
    signedIn({brand("b1", "Alpha"), brand("b2", "Beta"), brand("b1", "Alpha again")});
    EXPECT_EQ(controller->refresher().storeKey(), u"signedIn|b1,b2,b1|b2"_s);
    ASSERT_EQ(reader->calls.size(), 1);
    EXPECT_EQ(reader->calls[0].selection, u"b2"_s);
    EXPECT_EQ(item->title, u" $1.2K"_s);
    EXPECT_EQ(reader->goalCalls, QStringList{u"b2"_s});
    ASSERT_EQ(alerts.refreshes.size(), 1);
    EXPECT_EQ(alerts.refreshes[0].ids, (QStringList{u"b1"_s, u"b2"_s, u"b1"_s}));
    EXPECT_EQ(alerts.refreshes[0].names.value(u"b1"_s), u"Alpha"_s);

    // The same state and businesses again, or a new name: only the title is redrawn.
    const int updates = item->updates;
    // The key is made of ids and not of names, so it stays signedIn|b1,b2,b1|b2 and no second read
    // of the figures follows.
    account.set(State::signedIn, {brand("b1", "Alpha renamed"), brand("b2", "Beta"), brand("b1", "x")});
    test::drainEvents();
    EXPECT_EQ(reader->calls.size(), 1);
    EXPECT_GT(item->updates, updates);
}

TEST_F(MenuBarTrayTest, SignOutBlanksTheTitleAndSkipsAlerts)
{
    signedIn();
    account.set(State::signedOut, {});
    test::drainEvents();
    EXPECT_EQ(item->title, QString());
    EXPECT_FALSE(controller->store().data());
    // Asks for the alerts directly and runs the task to its end. Signed out, even a direct request
    // must read nothing, so the count stays at the one refresh of the sign-in.
    test::runTask(controller->refresher().refreshAlerts());
    EXPECT_EQ(alerts.refreshes.size(), 1);
}

TEST_F(MenuBarTrayTest, UnreadDotAndLabel)
{
    signedIn();
    alerts.setUnread(3);
    // Hiding the sales blanks the title only; the dot and the label must go on telling of unread
    // alerts.
    preferences.setShowRevenueInMenuBar(false);
    test::drainEvents();
    controller->presenter().update();
    EXPECT_EQ(item->title, QString());
    EXPECT_TRUE(item->dot);
    EXPECT_EQ(item->label, u"Kivo Ads, 3 unread alerts"_s);
    // The label is worded by count: 3 gives "alerts", 1 gives "alert", and 0 takes the dot away.
    alerts.setUnread(1);
    test::drainEvents();
    EXPECT_EQ(item->label, u"Kivo Ads, 1 unread alert"_s);
    alerts.setUnread(0);
    test::drainEvents();
    EXPECT_FALSE(item->dot);
}

TEST_F(MenuBarTrayTest, TheTooltipNamesTheBusinessThePeriodAndTheAlertsApart)
{
    make();
    // The tooltip is the bare name until there is a business and a figure to speak of, and returns
    // to it after the sign-out below.
    EXPECT_EQ(item->toolTip, u"Kivo Ads"_s) << "restoring: no figure yet";
    window.business = u"b2"_s;
    account.set(State::signedIn, {brand("b1", "Alpha"), brand("b2", "Saffron & Sage")});
    alerts.setUnread(3);
    test::drainEvents();
    // The three are of both businesses, not only of the one named.
    EXPECT_EQ(
        item->toolTip,
        u"Kivo Ads, 3 unread alerts \u00B7 Saffron & Sage \u00B7 today $1.2K \u00B7 3 unread alerts in all businesses"_s);

    // With all brands chosen, the closing part about alerts in all businesses drops out, because
    // the tooltip no longer names a single business they could be mistaken for.
    controller->menus().choose(PopoverMetrics::allBrandsSelection);
    controller->store().setPeriod(MetricPeriod::week);
    controller->refresher().refresh();
    test::drainEvents();
    EXPECT_EQ(item->toolTip, u"Kivo Ads, 3 unread alerts \u00B7 All brands \u00B7 last 7 days $1.2K"_s);

    account.set(State::signedOut, {});
    alerts.setUnread(0);
    test::drainEvents();
    EXPECT_EQ(item->toolTip, u"Kivo Ads"_s);
}

TEST_F(MenuBarTrayTest, TheItemsContextClickOpensTheSettingsMenuWhoseKeysWork)
{
    signedIn();
    // Gives null when no menu came up, since casting a null popup gives null, so the callers'
    // ASSERT_TRUE catches it. Each call opens the menu anew, as the shortcuts below close it.
    const auto openMenu = [this]() -> QMenu * {
        item->rightClick(QPoint(120, 20));
        test::drainEvents();
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    QMenu *menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->geometry().topLeft(), QPoint(120, 20));
    EXPECT_EQ(titles(menu).constLast(), u"Quit Kivo Ads"_s);

    // Ctrl+R and Ctrl+Q answer while the menu is open, and close it as a click would.
    const int reads = int(reader->calls.size());
    // The key goes to the open menu itself, because an open popup takes the keyboard. One more
    // read and no popup left show that it both acted and closed the menu.
    test::typeKey(menu, Qt::Key_R, Qt::ControlModifier, u"r"_s);
    test::drainEvents();
    EXPECT_EQ(reader->calls.size(), reads + 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(quits, 0);

    // Also from one of its submenus.
    menu = openMenu();
    ASSERT_TRUE(menu);
    QMenu *intervals = action(menu, u"Refresh every"_s)->menu();
    // Opened by hand, so that the submenu and not its parent is the active popup that gets the
    // next key.
    intervals->popup(QPoint(300, 20));
    test::drainEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), intervals);
    // The Quit item belongs to the parent menu, yet the key must work from here, quit exactly once
    // and close the parent along with the submenu.
    test::typeKey(intervals, Qt::Key_Q, Qt::ControlModifier, u"q"_s);
    test::drainEvents();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MenuBarTrayTest, WithoutAnAlertsCentreThereIsNoDot)
{
    // Passes a null alerts pointer. That must read as zero unread alerts, and the notification
    // switch must still be in the menu, only disabled.
    make(false);
    account.set(State::signedIn, {brand("b1", "Alpha")});
    test::drainEvents();
    EXPECT_FALSE(item->dot);
    EXPECT_EQ(controller->presenter().unreadAlerts(), 0);
    std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
    EXPECT_FALSE(action(menu.get(), u"Notify me about new alerts"_s)->isEnabled());
}

TEST_F(MenuBarTrayTest, TimerTicksAtTheChosenInterval)
{
    // 7 is not among the intervals offered (2, 5, 10 and 30 minutes), so the timer runs at 5
    // instead.
    preferences.setRefreshMinutes(7);
    signedIn();
    EXPECT_EQ(controller->refresher().timerMinutes(), 5);
    // The single read so far is that of the sign-in. Five minutes are 300 seconds: nothing may
    // happen at 299, and the tick comes with the one after.
    clock.advance(299s);
    EXPECT_EQ(reader->calls.size(), 1);
    clock.advance(1s);
    EXPECT_EQ(reader->calls.size(), 2);

    // Picking 10 replaces the timer: its first tick is 600 seconds after the pick.
    std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
    QMenu *intervals = action(menu.get(), u"Refresh every"_s)->menu();
    EXPECT_EQ(titles(intervals), (QStringList{u"2 minutes"_s, u"5 minutes [x]"_s, u"10 minutes"_s, u"30 minutes"_s}));
    // Puts the pick 100 seconds into the running five minutes. Had the old timer gone on, it would
    // tick 200 seconds after the pick, well inside the 599 seconds in which no read may come.
    clock.advance(100s);
    action(intervals, u"10 minutes"_s)->trigger();
    EXPECT_EQ(defaults.values.value(u"refreshMinutes"_s).toInt(), 10);
    clock.advance(599s);
    EXPECT_EQ(reader->calls.size(), 2);
    clock.advance(1s);
    EXPECT_EQ(reader->calls.size(), 3);
}

TEST_F(MenuBarTrayTest, DisplayCurrencyChangeEmptiesAndReloads)
{
    signedIn();
    // From here on reads wait in reader->pending until a test releases them, which leaves time to
    // see the store empty and the title back at the ellipsis.
    reader->hold = true;
    preferences.setDisplayCurrency(u"EUR"_s);
    test::drainEvents();
    EXPECT_FALSE(controller->store().data());
    EXPECT_EQ(item->title, u" \u2026"_s);
    ASSERT_EQ(reader->calls.size(), 2);
    EXPECT_EQ(reader->calls[1].displayCurrency, u"EUR"_s);
    auto converted = storeSales(1100);
    // The converted flag is what puts the "about equal" sign before the amount. The dollar sign
    // stays because storeSales() gives US dollars whatever currency was asked for.
    converted.converted = true;
    // pending[0] is the euro read: the sign-in's read was answered before hold was set and never
    // waited.
    reader->pending[0]->release(converted);
    EXPECT_EQ(item->title, u" \u2248$1.1K"_s);
}

// The panel's refresh waits for its figures while the display currency changes.
TEST_F(MenuBarTrayTest, ARefreshOvertakenByACurrencyChangeReadsNoAlerts)
{
    signedIn();
    const qsizetype alertReads = alerts.refreshes.size();
    const qsizetype goalReads = reader->goalCalls.size();
    reader->hold = true;
    // Leaves the first read open, pending[0]; the currency change then starts a second one,
    // pending[1], before the first is answered.
    controller->refresher().refresh();
    preferences.setDisplayCurrency(u"EUR"_s);
    test::drainEvents();
    ASSERT_EQ(reader->pending.size(), 2);
    // This late answer belongs to the old currency. Its 9000 must not reach the title, and its
    // refresh must not go on to the alerts.
    reader->pending[0]->release(storeSales(9000));
    auto converted = storeSales(1100);
    converted.converted = true;
    reader->pending[1]->release(converted);
    test::drainEvents();
    EXPECT_EQ(item->title, u" \u2248$1.1K"_s);
    // Two reads of figures were under way, yet the alerts are read once more and not twice, and
    // the goal at most once more.
    EXPECT_EQ(alerts.refreshes.size(), alertReads + 1);
    EXPECT_LE(reader->goalCalls.size(), goalReads + 1);
}

TEST_F(MenuBarTrayTest, OverlappingRefreshesEndOnTheNewerFigures)
{
    signedIn();
    reader->hold = true;
    controller->refresher().refresh();
    controller->store().setPeriod(MetricPeriod::week);
    controller->refresher().refresh();
    // Answers in reverse order: 2000 for the newer read first, then 9000 for the older. If the
    // last answer to arrive won, the title would end on the older figure.
    reader->pending[1]->release(storeSales(2000));
    reader->pending[0]->release(storeSales(9000));
    EXPECT_EQ(item->title, u" $2K"_s);
}

TEST_F(MenuBarTrayTest, OpenTheAppOnTheMenuBarsBusiness)
{
    signedIn();
    // Opening the app first moves the window to the tray's business, here b1, so both show the
    // same one.
    controller->panelController().openApp();
    EXPECT_EQ(window.selected, QStringList{u"b1"_s});
    EXPECT_EQ(windowsOpened, 1);

    controller->menus().choose(PopoverMetrics::allBrandsSelection);
    EXPECT_EQ(defaults.values.value(u"selectedBrandId"_s).toString(), PopoverMetrics::allBrandsSelection);
    // "All brands" is no business the window could be moved to, so it is opened a second time
    // without another selection and the list stays at one entry.
    controller->panelController().openApp();
    EXPECT_EQ(window.selected.size(), 1);
    EXPECT_EQ(windowsOpened, 2);

    controller->menus().choose(u"b2"_s);
    std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
    // The Alerts item selects the tray's business in the window too, so the alerts shown are
    // looked at with b2 selected.
    action(menu.get(), u"Alerts"_s)->trigger();
    EXPECT_EQ(window.selected.last(), u"b2"_s);
    EXPECT_EQ(window.alertsShown, 1);
}

TEST_F(MenuBarTrayTest, SignInOpensTheAccountSheet)
{
    make();
    account.set(State::signedOut, {});
    test::drainEvents();
    controller->panelController().openPanel(QPoint(600, 10));
    ASSERT_TRUE(controller->panelController().popover().notice()->actionButton());
    // One click has to do four things: close the panel, ask for the window, prepare the account
    // for signing in and show the account sheet.
    controller->panelController().popover().notice()->actionButton()->click();
    EXPECT_FALSE(controller->panelController().isPanelOpen());
    EXPECT_EQ(windowsOpened, 1);
    EXPECT_EQ(account.prepared, 1);
    EXPECT_EQ(window.accountShown, 1);
}

TEST_F(MenuBarTrayTest, WithoutABusinessTheNoticeOpensTheAppOnly)
{
    // Signed in but with an empty list of businesses. The panel shows a notice here as well, but
    // its button must not start a sign-in, so the account counters stay at 0.
    signedIn({});
    controller->panelController().openPanel(QPoint(600, 10));
    QPushButton *button = controller->panelController().popover().notice()->actionButton();
    ASSERT_EQ(button->text(), u"Open Kivo Ads"_s);
    button->click();
    EXPECT_FALSE(controller->panelController().isPanelOpen());
    EXPECT_EQ(windowsOpened, 1);
    EXPECT_EQ(account.prepared, 0);
    EXPECT_EQ(window.accountShown, 0);
}

TEST_F(MenuBarTrayTest, PanelOpensAndClosesFromTheItem)
{
    signedIn();
    item->click(QPoint(600, 10));
    ASSERT_TRUE(controller->panelController().isPanelOpen());
    EXPECT_TRUE(controller->panelController().panel().isVisible());
    EXPECT_EQ(controller->panelController().panel().width(), PopoverView::width);
    EXPECT_TRUE(MenuBarPanel::isPassive(&controller->panelController().panel()));
    // One read for the sign-in and one for opening the panel, which refreshes the figures.
    EXPECT_EQ(reader->calls.size(), 2);

    // A second click closes it, and only closes it.
    item->click(QPoint(600, 10));
    EXPECT_FALSE(controller->panelController().isPanelOpen());
    EXPECT_FALSE(controller->panelController().panel().isVisible());

    item->click(QPoint(600, 10));
    // Sent straight to the panel, so the check does not hang on the platform giving it the
    // keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&controller->panelController().panel(), &escape);
    EXPECT_FALSE(controller->panelController().isPanelOpen());
}

// The panel's widgets exist while it is wanted only: built at its first opening, kept
// while it is opened again soon, let go once it has stayed closed, and built again on
// the figures the store holds.
TEST_F(MenuBarTrayTest, ThePanelIsBuiltWhenItOpensAndLetGoOnceItStaysClosed)
{
    // Counts the panels among the application's top-level widgets instead of asking the
    // controller, because its panel accessors may themselves need a panel to answer with. A
    // successful cast adds one.
    const auto panels = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<MenuBarPanel *>(widget) != nullptr;
        return count;
    };
    // Reads the first FitLabel of the popover, which holds the large figure, or an empty text if
    // there is none. Called here only with the panel open.
    const auto hero = [this] {
        const QList<FitLabel *> labels = controller->panelController().popover().findChildren<FitLabel *>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    };
    signedIn();
    EXPECT_EQ(panels(), 0);

    item->click();
    ASSERT_TRUE(controller->panelController().isPanelOpen());
    EXPECT_EQ(panels(), 1);
    const QString figure = hero();
    EXPECT_TRUE(figure.contains(u"1,234"_s)) << figure.toStdString();
    item->click();
    // Stops one second short of the limit. Opening and closing again must start the wait afresh,
    // so after nearly twice the limit since the first closing the panel is still there, and the
    // one second further down ends it.
    clock.advance(MenuBarPanelController::keptClosed - 1s);
    item->click();
    item->click();
    // Each closing waits anew.
    clock.advance(MenuBarPanelController::keptClosed - 1s);
    EXPECT_EQ(panels(), 1);
    clock.advance(1s);
    EXPECT_EQ(panels(), 0);

    item->click();
    ASSERT_TRUE(controller->panelController().isPanelOpen());
    EXPECT_TRUE(controller->panelController().panel().isVisible());
    EXPECT_TRUE(controller->panelController().popover().figures()->isVisible());
    // The rebuilt panel must show the same figure as the one let go, so nothing of it may live in
    // the widgets alone.
    EXPECT_EQ(hero(), figure);
    // An open panel stays, however long.
    clock.advance(MenuBarPanelController::keptClosed * 2);
    EXPECT_EQ(panels(), 1);
    EXPECT_TRUE(controller->panelController().panel().isVisible());
}

TEST_F(MenuBarTrayTest, TheClickThatTookTheFocusDoesNotReopen)
{
    signedIn();
    item->click();
    // Emitted by hand in place of the focus loss that pressing the tray item causes; the panel
    // closes on it.
    Q_EMIT controller->panelController().panel().focusLost();
    EXPECT_FALSE(controller->panelController().isPanelOpen());
    // The clock has not moved since the focus was lost, so this click counts as the same press and
    // must not open the panel again.
    item->click();
    EXPECT_FALSE(controller->panelController().isPanelOpen());
    clock.advance(1s);
    // The panel is already closed, so this signal closes nothing and must not hold back the click
    // that follows.
    Q_EMIT controller->panelController().panel().focusLost();
    item->click();
    EXPECT_TRUE(controller->panelController().isPanelOpen());
}

TEST_F(MenuBarTrayTest, ActionsLeaveThePanel)
{
    signedIn();
    item->click();
    controller->panelController().popover().iconButton(u"plus"_s)->click();
    EXPECT_FALSE(controller->panelController().isPanelOpen());
    // The button leads to a page in the browser, not to the app's window, so the address lands
    // with the URL opener.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(u"https://kivo.localhost/dashboard/action-queue"_s)});

    item->click();
    controller->panelController().popover().openButton()->click();
    EXPECT_FALSE(controller->panelController().isPanelOpen());
    EXPECT_EQ(windowsOpened, 1);

    // The period segments ask the store, which saves the choice and reloads.
    const int reads = int(reader->calls.size());
    // The panel is closed by now, but its widgets are kept for a while after closing, so the
    // segment can still be clicked.
    controller->panelController().popover().periodSegments()[3]->click();
    EXPECT_EQ(controller->store().period(), MetricPeriod::month);
    // The period is saved as a number, 30 for the month, and not by its name.
    EXPECT_EQ(defaults.values.value(u"metricPeriod"_s).toInt(), 30);
    EXPECT_EQ(reader->calls.size(), reads + 1);
}

TEST_F(MenuBarTrayTest, BusinessMenu)
{
    signedIn({brand("b1", "Salt & Pepper")});
    std::unique_ptr<QMenu> one(controller->menus().buildBusinessMenu());
    // With one business there is nothing to choose between, so "All brands" and its separator are
    // left out. The ampersand is doubled because Qt takes a single one in a menu text as the mark
    // of a shortcut letter.
    EXPECT_EQ(titles(one.get()), QStringList{u"Salt && Pepper [x]"_s});

    account.set(State::signedIn, {brand("b1", "Salt & Pepper"), brand("b2", "Beta")});
    test::drainEvents();
    std::unique_ptr<QMenu> two(controller->menus().buildBusinessMenu());
    EXPECT_EQ(titles(two.get()), (QStringList{u"All brands"_s, u"--"_s, u"Salt && Pepper [x]"_s, u"Beta"_s}));
    const int reads = int(reader->calls.size());
    // The menu was built before the pick and is triggered without being shown; the pick must still
    // reach the store and cause one read.
    action(two.get(), u"All brands"_s)->trigger();
    EXPECT_TRUE(controller->store().isAllBrands());
    EXPECT_EQ(reader->calls.size(), reads + 1);
    EXPECT_EQ(reader->calls.last().selection, PopoverMetrics::allBrandsSelection);
}

// There is no menu bar on this desktop: the tray's texts speak of the tray.
TEST_F(MenuBarTrayTest, NoTextOfTheTraySpeaksOfAMenuBar)
{
    make();
    account.set(State::signedOut, {});
    test::drainEvents();
    QStringList texts;
    std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
    // findChildren goes down through the submenus as well, so their items are checked along with
    // the top level.
    for (const QAction *action : menu->findChildren<QAction *>())
        texts << action->text();
    for (const QLabel *label : controller->panelController().popover().findChildren<QLabel *>())
        texts << label->text();
    // These two make sure that both sources were read, one text from the menu and one from the
    // panel. With an empty list the loop below would pass without checking anything.
    EXPECT_TRUE(texts.contains(u"Show sales in tray"_s));
    EXPECT_TRUE(texts.contains(u"Sign in once in the Kivo Ads window. The tray uses the same sign-in."_s));
    for (const QString &text : std::as_const(texts))
        EXPECT_FALSE(text.contains("menu bar"_L1, Qt::CaseInsensitive)) << text.toStdString();
}

// The menu is the tray item's own, which Qt hands to the desktop: over D-Bus to a
// StatusNotifierItem host, or shown by Qt at the context click of an embedded icon.
TEST_F(MenuBarTrayTest, TheTrayItemCarriesTheSettingsMenuBuiltAfreshEachTimeItOpens)
{
    // Asks for the real tray item, so item is null in this test and the title cannot be read
    // through it.
    make(true, true);
    account.set(State::signedIn, {brand("b1", "Alpha")});
    test::drainEvents();
    auto *tray = dynamic_cast<TrayStatusItem *>(&controller->statusItem());
    ASSERT_NE(tray, nullptr);
    QMenu *menu = tray->menu();
    ASSERT_NE(menu, nullptr) << "the tray item has no menu for the desktop to show";

    // Stands in for the desktop opening the menu. The items are made on this signal, so the unread
    // count can be current each time.
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(titles(menu).contains(u"Alerts"_s));
    alerts.setUnread(3);
    test::drainEvents();
    Q_EMIT menu->aboutToShow();
    const QStringList items = titles(menu);
    EXPECT_TRUE(items.contains(u"Alerts (3 unread)"_s)) << items.join(u", ").toStdString();
    // After two openings there is one of each item, and two submenus rather than four: the former
    // content has to go before the new is built. Only direct children count, as the currency
    // submenu holds a further one.
    EXPECT_EQ(items.count(u"Show money in"_s), 1);
    EXPECT_EQ(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 2);

    action(menu, u"Quit Kivo Ads"_s)->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarTrayTest, SettingsMenu)
{
    signedIn();
    alerts.setUnread(2);
    test::drainEvents();
    // Set before the menu is built, because the check mark shows the login item's state at that
    // time.
    login.current = LoginItem::Status::enabled;
    std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
    EXPECT_EQ(titles(menu.get()),
              (QStringList{u"Refresh every"_s, u"Show sales in tray [x]"_s, u"Show money in"_s, u"Open at login [x]"_s,
                           u"Notify me about new alerts"_s, u"--"_s, u"Alerts (2 unread)"_s, u"Refresh now"_s,
                           u"Open Kivo Ads"_s, u"kivo.localhost"_s, u"--"_s, u"Quit Kivo Ads"_s}));

    // The title must go blank at once, with no events run in between.
    action(menu.get(), u"Show sales in tray"_s)->trigger();
    EXPECT_EQ(defaults.values.value(u"showRevenueInMenuBar"_s), QJsonValue(false));
    EXPECT_EQ(item->title, QString());
    // The item was checked, so triggering it turns the login item off: an unregister call and not
    // a register call.
    action(menu.get(), u"Open at login"_s)->trigger();
    EXPECT_EQ(login.unregisterCalls, 1);
    action(menu.get(), u"Notify me about new alerts"_s)->trigger();
    EXPECT_EQ(alerts.switches, QList<bool>{true});
    action(menu.get(), u"kivo.localhost"_s)->trigger();
    EXPECT_EQ(opener.opened.last(), QUrl(u"https://kivo.localhost"_s));
    action(menu.get(), u"Quit Kivo Ads"_s)->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarTrayTest, TheSettingsMenuSaysWhenNotificationsHaveNoService)
{
    signedIn();
    notifications.setRunning(false);
    // Turned on or not: either way nothing comes, and the line under the switch says why.
    std::unique_ptr<QMenu> menu;
    // The order leaves the switch off at the end. The note must stand in both passes, since it
    // depends on the missing service and not on the switch.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        preferences.setNotifyAlerts(on);
        menu.reset(controller->menus().buildSettingsMenu());
        const QStringList all = titles(menu.get());
        const auto at = all.indexOf(on ? u"Notify me about new alerts [x]"_s : u"Notify me about new alerts"_s);
        ASSERT_GE(at, 0) << all.join(u", "_s).toStdString();
        // value() gives an empty text when the switch is the last item, so a missing note fails
        // the comparison instead of reading past the end of the list.
        EXPECT_EQ(all.value(at + 1), NotificationService::missingNote());
        EXPECT_FALSE(action(menu.get(), NotificationService::missingNote())->isEnabled());
    }

    notifications.setRunning(true);
    // A menu keeps the state it was built with, so a new one is needed to see the note gone. The
    // reset also deletes the former menu.
    menu.reset(controller->menus().buildSettingsMenu());
    EXPECT_FALSE(titles(menu.get()).contains(NotificationService::missingNote()));
}

TEST_F(MenuBarTrayTest, CurrencyMenuReadsTheStoredCodeLeniently)
{
    signedIn();
    const auto checked = [this](const QString &stored) {
        // Written straight into the store, past Preferences, so the menu meets the text exactly as
        // stored, stray spaces included.
        defaults.values.insert(u"displayCurrency"_s, stored);
        std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
        QMenu *money = action(menu.get(), u"Show money in"_s)->menu();
        QStringList result;
        for (const QString &title : titles(money)) {
            if (title.endsWith(" [x]"_L1))
                result.append(title);
        }
        return result;
    };
    // " eur " still selects EUR, so spaces and case do not matter. "EURO" is no code in the list
    // and falls back to each business's own currency, not to the nearest match.
    EXPECT_EQ(checked(u" eur "_s), QStringList{u"EUR \u2014 Euro [x]"_s});
    EXPECT_EQ(checked(u"EURO"_s), QStringList{u"Each business's own currency [x]"_s});
}

// A menu Qt shows itself makes its full list of currencies when it first opens, checked
// as the others; opened again, it makes nothing more.
TEST_F(MenuBarTrayTest, TheFullCurrencyListIsMadeWhenItFirstOpens)
{
    signedIn();
    preferences.setDisplayCurrency(u"CHF"_s);
    std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
    QMenu *every = action(action(menu.get(), u"Show money in"_s)->menu(), u"All currencies"_s)->menu();
    ASSERT_TRUE(every);
    // Built with the menu but left empty; filling it waits for its first opening.
    EXPECT_TRUE(every->isEmpty());

    for (int opening = 0; opening < 2; ++opening) {
        Q_EMIT every->aboutToShow();
        // In the second pass the same count shows that the list was not filled again; otherwise it
        // would be twice as long.
        ASSERT_EQ(every->actions().size(), DisplayCurrencyChoices::all().size());
        QStringList checked;
        for (const QString &title : titles(every)) {
            if (title.endsWith(" [x]"_L1))
                checked.append(title);
        }
        EXPECT_EQ(checked, QStringList{DisplayCurrencyChoices::label(u"CHF"_s) + u" [x]"_s});
    }
    action(every, DisplayCurrencyChoices::label(u"JPY"_s))->trigger();
    EXPECT_EQ(preferences.displayCurrency(), u"JPY"_s);
}

// The tray's menu opens under a panel at the screen's top right; on 1366 by 768 at 100 %
// and at 125 % every currency of its full list is reached with the keyboard, wholly on the
// screen, and the wheel scrolls the list.
TEST_F(MenuBarTrayTest, EveryCurrencyOfTheTrayMenuIsReachedOnASmallScreen)
{
    const char *const screenVariable = "KIVO_TEST_TRAY_MENU_SCREEN";
    // Without the variable this run only hands the test to passesOnScreens(), once for each of the
    // two scales, and returns with its result. The steps below are for a run that has the variable
    // set.
    if (test::screenFromEnvironment(screenVariable).isEmpty()) {
        if (!test::passesOnScreens({{QSize(1366, 768), u"1"_s}, {QSize(1366, 768), u"1.25"_s}}, screenVariable))
            GTEST_SKIP() << "no X server (Xvfb) with a window manager (openbox) here";
        return;
    }
    test::ThemeScope theme;
    signedIn();
    std::unique_ptr<QMenu> menu(controller->menus().buildSettingsMenu());
    QMenu *money = action(menu.get(), u"Show money in"_s)->menu();
    ASSERT_TRUE(money);
    const QRect screen = money->screen()->availableGeometry();
    // Opens the submenu 40 to the left of the screen's right edge and 24 below its top, where
    // there is little room to the side, and walks the last item's list from there.
    const test::MenuWalk walk =
        test::walkSubmenu(*money, money->actions().last(), QPoint(screen.right() - 40, screen.top() + 24));
    EXPECT_TRUE(walk.missed.isEmpty()) << walk.missed.size() << " missed, first " << walk.missed.value(0).toStdString();
    // As many entries reached as there are currencies, and none missed; the last one is checked by
    // its code because a list that is cut off loses its end first.
    ASSERT_EQ(walk.reached.size(), DisplayCurrencyChoices::all().size());
    EXPECT_TRUE(walk.reached.last().startsWith(DisplayCurrencyChoices::all().last()));
    EXPECT_TRUE(walk.reached.contains(DisplayCurrencyChoices::label(u"USD"_s)));
    EXPECT_TRUE(walk.wheelScrolls);
}

TEST_F(MenuBarTrayTest, RunsWithoutATray)
{
    MenuBarTray &c = make();
    // Switched off before the sign-in. The title and the reads must go on all the same, so the
    // figures do not depend on a tray being there: one read for the sign-in, one for the refresh.
    item->available = false;
    account.set(State::signedIn, {brand("b1", "Alpha")});
    test::drainEvents();
    EXPECT_EQ(item->title, u" $1.2K"_s);
    c.refresher().refresh();
    EXPECT_EQ(reader->calls.size(), 2);
}

// What Qt reports while a test looks: warnings and worse.
QStringList reported;

// Qt takes a plain function here, which cannot capture anything, so the messages go into the list
// above. While it is installed they are collected and not printed.
void reportInto(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        reported << message;
}

// Natively on Wayland a window's opacity cannot be set; a fade would warn at each step.
TEST_F(MenuBarTrayTest, NativelyOnWaylandThePanelOpensWithoutAWarning)
{
    // Outside Wayland the test is run again natively and this run ends there; a text that comes
    // back is the reason why that was not possible.
    if (!test::WestonSession::onWayland()) {
        if (const auto skipped = test::WestonSession::runThisTestNatively())
            GTEST_SKIP() << *skipped;
        return;
    }
    signedIn();
    MenuBarPanelController &panels = controller->panelController();
    // The list is shared by the whole file, so it is emptied before the handler goes in and holds
    // only what the openings below report.
    reported.clear();
    const QtMessageHandler previous = qInstallMessageHandler(reportInto);
    // The clock stands still, so the panel is kept between closings: the first opening builds it,
    // and the other two show the same one again.
    for (int opening = 1; opening <= 3; ++opening) {
        panels.openPanel(QPoint(600, 10));
        QWindow *shown = panels.panel().windowHandle();
        // Shown, and no fade still running.
        EXPECT_TRUE(test::waitUntil([&] { return shown->isExposed() && shown->opacity() == 1.0; })) << opening;
        panels.closePanel(u"esc"_s);
        test::drainEvents();
    }
    // The former handler goes back before the check, so later messages are printed again whatever
    // the result.
    qInstallMessageHandler(previous);
    EXPECT_EQ(reported, QStringList());
}

} // namespace
} // namespace kivo
