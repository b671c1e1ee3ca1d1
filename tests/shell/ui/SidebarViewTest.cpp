/*
 * Checks the sidebar against a faked account, backend, workspace and clock: its rows, badges, plan
 * card, account row and sales line. Canned JSON answers feed the reads; tests change the account,
 * the business or the clock, let the events run, and compare the widgets with the fakes' records.
 * The answers carry a business id, so a test that looks at another business's figures replaces
 * them before it switches. The sales line tests also count backend reads and ask the clock when
 * the next one is due, which shows that a single refresh loop is running.
 */
#include "shell/ui/SidebarView.h"

#include "kit/ui/FitLabel.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/Symbol.h"
#include "session/KivoWeb.h"
#include "shell/ui/BusinessSwitcher.h"
#include "shell/ui/CurrencyMenu.h"
#include "shell/ui/InitialsBadge.h"
#include "shell/ui/PlanCard.h"
#include "shell/ui/ShellViewFixture.h"
#include "shell/ui/SidebarSalesView.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace std::chrono_literals;
using State = AccountSessionState;

namespace {

// The business id is a parameter so that the same answer can be given for either shop.
QByteArray readiness(const QString &brand)
{
    return uR"({"data":{"brand_id":"%1","timezone":"Asia/Kolkata","currency":"INR","sources":[]}})"_s.arg(brand)
        .toUtf8();
}

// The figures behind the expected texts: 168420 rupees appear as ₹1,68,420 with Indian grouping,
// and a change of 12.6 is rounded to +13%.
QByteArray metrics(const QString &brand)
{
    return uR"({"data":{"revenue":{"value":168420,"change":12.6}},)"
           R"("meta":{"brand_id":"%1","commerce":{"source":"shopify","connected":true},)"
           R"("revenue_source":"shopify","revenue_authoritative":true}})"_s.arg(brand)
               .toUtf8();
}

QByteArray plan(const QString &planID, const QString &source)
{
    // Both values go into one arg call, which fills the places together; chained calls could
    // replace a place mark that came in with the first value.
    return uR"({"data":{"plan_id":"%1","source":"%2","plan":{"name":"Starter"}}})"_s.arg(planID, source).toUtf8();
}

// Signing in is left to each test, because several of them look at the sidebar before and after
// it.
class SidebarViewTest : public test::ShellViewFixture
{
protected:
    SidebarViewTest()
    {
        // These answers are for shopOne, the business that is selected first after a sign-in with
        // both shops.
        account.backend.answer(u"/brain/recovery/readiness"_s, readiness(u"b1"_s));
        account.backend.answer(u"/overview/metrics"_s, metrics(u"b1"_s));
    }

    std::unique_ptr<SidebarView> sidebar()
    {
        auto view = std::make_unique<SidebarView>(shell);
        view->resize(220, 720);
        view->show();
        // Reads started by the new sidebar finish here, so a test that signed in beforehand gets
        // it with its figures loaded.
        test::drainEvents();
        return view;
    }
};

} // namespace

TEST_F(SidebarViewTest, RowsKeepTheSidebarOrderAndTheGoMenuKeys)
{
    auto view = sidebar();
    QStringList titles;
    for (const SidebarNavItem *item : view->navItems())
        titles.append(item->titleLabel()->text());
    EXPECT_EQ(titles, (QStringList{u"Home"_s, u"Ads"_s, u"Sales"_s, u"Insights"_s, u"Brain"_s, u"Ask Kivo AI"_s,
                                   u"Alerts"_s, u"Connections"_s, u"Open in…"_s}));
    // Shortcut numbers don't follow the rows: Brain is the fifth row but has Ctrl+9, and
    // Connections is the eighth but has Ctrl+5.
    EXPECT_EQ(view->navItem(ShellSection::brain)->toolTip(), u"Brain (Ctrl+9)"_s);
    EXPECT_EQ(view->navItem(ShellSection::connections)->toolTip(), u"Connections (Ctrl+5)"_s);
    EXPECT_EQ(view->navItem(ShellSection::home)->accessibleName(), u"Home"_s);
}

TEST_F(SidebarViewTest, ARowShowsItsSectionAndOnlyTheShownSectionIsSelected)
{
    auto view = sidebar();
    EXPECT_TRUE(view->navItem(ShellSection::home)->isSelected());
    // The second click lands on a row that is already selected. A plain toggle would switch it
    // off; the row must stay selected.
    for (int twice = 0; twice < 2; ++twice) {
        view->navItem(ShellSection::ads)->click();
        EXPECT_EQ(shell.section(), ShellSection::ads);
        for (const SidebarNavItem *item : view->navItems())
            EXPECT_EQ(item->isSelected(), item->section() == ShellSection::ads)
                << item->titleLabel()->text().toStdString();
    }
    // A screen reader hears the shown section's row as the selected item of a list.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(view->navItem(ShellSection::ads));
    // The row must report itself as selected and not as checked, or a screen reader would announce
    // a switch instead of the current place in a list.
    EXPECT_EQ(shown->role(), QAccessible::ListItem);
    EXPECT_TRUE(shown->state().selected);
    EXPECT_FALSE(shown->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(view->navItem(ShellSection::home))->state().selected);
}

TEST_F(SidebarViewTest, TheInsightsLockAndThePlanCardFollowThePlan)
{
    auto view = sidebar();
    EXPECT_FALSE(view->lockGlyph()->isVisibleTo(view.get()));
    // Before a sign-in the card may not exist at all, so the pointer is tested before its
    // visibility.
    EXPECT_FALSE(view->planCard() && view->planCard()->isVisibleTo(view.get()));

    account.signIn({test::shopOne});
    struct Case
    {
        const char *name;
        QByteArray answer;
        // Locked depends on the plan id and its source together: free_v1 locks with the source
        // "free" or null. The source "Free" with a capital doesn't count as free, so the
        // comparison heeds case.
        bool locked;
    };
    const Case cases[] = {
        {"free", plan(u"free_v1"_s, u"free"_s), true},
        {"free without a source", R"({"data":{"plan_id":"free_v1","source":null,"plan":{"name":"Free"}}})", true},
        {"free_v1 from another source", plan(u"free_v1"_s, u"Free"_s), false},
        {"paid", plan(u"pro_v1"_s, u"stripe"_s), false},
    };
    // The same sidebar takes the plans in turn, so going from the locked rows to the unlocked ones
    // also shows that the lock is taken away again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is replaced before the reload, which is what makes the sidebar learn of the
        // new plan.
        account.backend.answer(PlanSummary::readPath, c.answer);
        reload();
        test::drainEvents();
        EXPECT_EQ(view->lockGlyph()->isVisibleTo(view.get()), c.locked);
        ASSERT_TRUE(view->planCard());
        EXPECT_TRUE(view->planCard()->isVisibleTo(view.get()));
    }
    // The last plan was a paid one, so the lock is hidden by now, but its spoken name is still
    // set.
    EXPECT_EQ(view->lockGlyph()->accessibleName(), u"Paid plans"_s);

    // Emptied so that the comparison sees nothing but what this click opens.
    opener.opened.clear();
    view->planCard()->button()->click();
    EXPECT_EQ(opener.opened, QList<QUrl>{KivoWeb::billing()});

    account.set(State::signedOut, false, {});
    reload();
    EXPECT_FALSE(view->planCard()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->lockGlyph()->isVisibleTo(view.get()));
}

TEST_F(SidebarViewTest, TheAlertsBadgeCountsTheSelectedBusinessesUnreadAlerts)
{
    auto view = sidebar();
    QMap<QString, int> unread{{test::shopOne.brandID, 3}, {test::shopTwo.brandID, 150}};
    // The function reads the test's map by reference, so later edits to the map change the next
    // answer without being announced to the sidebar.
    view->setUnreadCount([&unread](const QString &id) { return unread.value(id); });
    UnreadBadge *badge = view->unreadBadge();
    EXPECT_FALSE(badge->isVisibleTo(view.get())) << "no business selected";

    // With two businesses the first becomes the selected one, so the badge takes shopOne's 3 and
    // not the sum of both.
    account.signIn({test::shopOne, test::shopTwo});
    EXPECT_TRUE(badge->isVisibleTo(view.get()));
    EXPECT_EQ(badge->text(), u"3"_s);
    EXPECT_EQ(badge->accessibleName(), u"3 unread"_s);

    shell.selectBusiness(test::shopTwo.brandID);
    // The drawn text is capped, 150 becoming 99+, while the accessible name keeps the full number.
    EXPECT_EQ(badge->text(), u"99+"_s);
    EXPECT_EQ(badge->accessibleName(), u"150 unread"_s);

    unread[test::shopTwo.brandID] = 0;
    // Changing the map tells nobody. The badge asks again because of this call, and a count of 0
    // hides it.
    view->refreshBadge();
    EXPECT_FALSE(badge->isVisibleTo(view.get()));
}

TEST_F(SidebarViewTest, TheConnectionsDotShowsOnlyWhatNeedsAttention)
{
    // The store below captures this list by reference, so each case changes what the next load
    // returns.
    QList<SourceStatus> sources;
    shell.addScreenStore(ShellSection::connections,
                         std::make_unique<ScreenStore<test::ShellSnapshot>>(
                             account.api(),
                             [&sources](APIReading &, QString brandID, int days) -> QCoro::Task<test::ShellSnapshot> {
                                 co_return test::ShellSnapshot{brandID, days, sources};
                             },
                             clock));
    // Connections is made the shown section so that the reloads below run its store.
    shell.setSection(ShellSection::connections);
    account.signIn({test::shopOne});
    auto view = sidebar();

    struct Case
    {
        const char *state;
        bool shown;
        // The dot and the label are compared just for rows that are shown; the values in the
        // "current" row are there to fill the struct.
        ConnectionDot dot;
        const char *label;
    };
    const Case cases[] = {
        {"current", false, ConnectionDot::ok, ""},
        {"stale", true, ConnectionDot::attention, "A connection needs attention"},
        {"error", true, ConnectionDot::problem, "A connection has a problem"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        sources = {SourceStatus{u"meta"_s, QString::fromLatin1(c.state), true, {}, {}, false}};
        // The load is forced, because the clock stands still between cases and the data of the
        // case before would still be fresh.
        test::runTask(shell.reload(true));
        EXPECT_EQ(view->healthDot()->isVisibleTo(view.get()), c.shown);
        if (c.shown) {
            EXPECT_EQ(view->healthDot()->findChild<StatusDot *>()->state(), c.dot);
            EXPECT_EQ(view->healthDot()->accessibleName(), QString::fromLatin1(c.label));
        }
    }
}

TEST_F(SidebarViewTest, TheAccountRowNamesTheUserAndOpensTheAccountSheet)
{
    auto view = sidebar();
    // Without a user the row falls back to the app's name, and its initials come from that text:
    // "Kivo Ads account" gives KA.
    EXPECT_EQ(view->avatar()->text(), u"KA"_s);
    EXPECT_EQ(view->userLabel()->text(), u"Kivo Ads account"_s);
    EXPECT_EQ(view->statusLabel()->text(), u"Restoring session"_s);

    // The name is put in place before the sign-in, the change that makes the row read it again.
    account.name = u"asha k rao"_s;
    account.signIn({test::shopOne});
    // Initials are taken from the first two words and put in capitals: "asha k rao" gives AK, not
    // AR.
    EXPECT_EQ(view->avatar()->text(), u"AK"_s);
    EXPECT_EQ(view->userLabel()->text(), u"asha k rao"_s);
    EXPECT_EQ(view->statusLabel()->text(), u"Connected"_s);
    EXPECT_EQ(view->accountButton()->accessibleName(), u"Account"_s);

    view->accountButton()->click();
    // The same two steps as for the sign-in button of the section's notice, preparing the account
    // and then showing it.
    EXPECT_EQ(account.prepared, 1);
    EXPECT_EQ(workspace.accountShown, 1);

    EXPECT_EQ(view->settingsButton()->toolTip(), u"Settings (Ctrl+,)"_s);
    view->settingsButton()->click();
    EXPECT_TRUE(workspace.showingSettings());
}

TEST_F(SidebarViewTest, TheSalesLineShowsWhileSignedInAndOpensSales)
{
    account.signIn({test::shopOne});
    auto view = sidebar();
    SidebarSalesView *sales = view->salesView();
    test::drainEvents();
    ASSERT_TRUE(sales->isVisibleTo(view.get()));
    EXPECT_EQ(sales->valueLabel()->text(), u"₹1,68,420"_s);
    EXPECT_EQ(sales->changeLabel()->text(), u"+13%"_s);
    EXPECT_EQ(sales->figureButton()->accessibleName(), u"Today's sales: ₹1,68,420"_s);
    // The menu shows the currency that came with the answer, since this test chooses none.
    EXPECT_EQ(sales->currencyMenu()->labelText(), u"INR"_s);

    sales->figureButton()->click();
    EXPECT_EQ(shell.section(), ShellSection::sales);

    // A restore of the signed-in user keeps the line; a sign-out takes it away.
    account.set(State::restoring, true, {test::shopOne});
    test::drainEvents();
    EXPECT_EQ(sales->brandID(), test::shopOne.brandID);
    // Signing out must clear the line's business as well as hide it, so no figure is left to show
    // up at the next sign-in.
    account.set(State::signedOut, false, {});
    test::drainEvents();
    EXPECT_EQ(sales->brandID(), std::nullopt);
    EXPECT_FALSE(sales->isVisibleTo(view.get()));
}

// Another business's line loads in the room of the one it replaces: no figure of the
// first business shows meanwhile, and the rows below stay where they are.
TEST_F(SidebarViewTest, ASwitchKeepsTheSalesLinesRoomWhileTheOtherBusinessLoads)
{
    account.signIn({test::shopOne, test::shopTwo});
    auto view = sidebar();
    SidebarSalesView *sales = view->salesView();
    // The first figure has to be there, or the later check that it disappears would prove nothing.
    ASSERT_TRUE(sales->figureButton()->isVisibleTo(view.get()));
    // Both rectangles are copies taken with the first line loaded, and they serve as the measure
    // during and after the switch.
    const QRect room = sales->geometry();
    const QRect homeRow = view->navItem(ShellSection::home)->geometry();

    account.backend.answer(u"/brain/recovery/readiness"_s, readiness(test::shopTwo.brandID));
    account.backend.answer(u"/overview/metrics"_s, metrics(test::shopTwo.brandID));
    // The metrics read is left hanging until release(), which gives the test time to look at the
    // line in the middle of loading.
    account.backend.hold(u"/overview/metrics"_s);
    shell.selectBusiness(test::shopTwo.brandID);
    test::drainEvents();
    EXPECT_TRUE(sales->isVisibleTo(view.get()));
    // The line itself stays visible and keeps its size, while the figure and the currency menu
    // inside it are hidden.
    EXPECT_FALSE(sales->figureButton()->isVisibleTo(view.get()));
    EXPECT_FALSE(sales->currencyMenu()->isVisibleTo(view.get()));
    EXPECT_EQ(sales->geometry(), room);
    EXPECT_EQ(view->navItem(ShellSection::home)->geometry(), homeRow);

    account.backend.release(u"/overview/metrics"_s);
    test::drainEvents();
    // Both shops have the same amount in their answers, so it is the return of the button, not the
    // number, that shows the second load arriving.
    EXPECT_TRUE(sales->figureButton()->isVisibleTo(view.get()));
    EXPECT_EQ(sales->valueLabel()->text(), u"₹1,68,420"_s);
    EXPECT_EQ(view->navItem(ShellSection::home)->geometry(), homeRow);
}

TEST_F(SidebarViewTest, SwitcherSalesLineAndBadgeFollowAWorkspaceBoundBusiness)
{
    account.signIn({test::shopOne, test::shopTwo});
    auto view = sidebar();
    QMap<QString, int> unread{{test::shopOne.brandID, 3}, {test::shopTwo.brandID, 5}};
    view->setUnreadCount([&unread](const QString &id) { return unread.value(id); });
    EXPECT_EQ(view->businessSwitcher()->nameLabel()->text(), test::shopOne.name);
    EXPECT_EQ(view->salesView()->brandID(), test::shopOne.brandID);
    EXPECT_EQ(view->unreadBadge()->text(), u"3"_s);

    // Nothing saved: choosing a login workspace bound to the other business moves the
    // window's business without a choice in the switcher.
    workspace.bound = test::shopTwo.brandID;
    // A new random id will do here, as the fake's bound value names the business that goes with
    // the selection.
    workspace.selectWorkspace(QUuid::createUuid());
    test::drainEvents();
    EXPECT_EQ(shell.business(), test::shopTwo);
    EXPECT_EQ(view->businessSwitcher()->nameLabel()->text(), test::shopTwo.name);
    EXPECT_EQ(view->businessSwitcher()->button()->accessibleName(), u"Business: Shop Two"_s);
    // Switcher, sales line and badge are checked together because each could keep its own idea of
    // the business and fall behind the shell.
    EXPECT_EQ(view->salesView()->brandID(), test::shopTwo.brandID);
    EXPECT_EQ(view->unreadBadge()->text(), u"5"_s);

    // So does the account losing the business the window was on.
    account.signIn({test::shopOne});
    // The account no longer has shopTwo, so the window falls back to shopOne and the three parts
    // must go with it.
    test::drainEvents();
    EXPECT_EQ(view->businessSwitcher()->nameLabel()->text(), test::shopOne.name);
    EXPECT_EQ(view->salesView()->brandID(), test::shopOne.brandID);
    EXPECT_EQ(view->unreadBadge()->text(), u"3"_s);
}

TEST_F(SidebarViewTest, TheSalesLineReloadsOnTheMenuBarsIntervalAndOnACurrencyChoice)
{
    defaults.setValue(u"refreshMinutes"_s, 3);
    account.signIn({test::shopOne});
    auto view = sidebar();
    const QString metricsPath = u"/overview/metrics"_s;
    // Building the sidebar makes the first read; from here each step is judged by how many reads
    // it adds.
    EXPECT_EQ(reads(metricsPath), 1);
    // nextDue tells how long the loop still sleeps, so the interval can be checked without waiting
    // for it.
    EXPECT_EQ(clock.nextDue(), std::chrono::milliseconds(5min)) << "3 is no choice: 5 minutes";

    clock.advance(5min);
    test::drainEvents();
    EXPECT_EQ(reads(metricsPath), 2);

    // The interval changes while the loop is already in a 5 minute sleep. That sleep runs its
    // course, and 2 minutes holds from the one after it.
    defaults.setValue(u"refreshMinutes"_s, 2);
    // The currency choice adds a read of its own without restarting the sleep: reads go from 2 to
    // 3 now, and to 4 when the old 5 minutes are over.
    seams.preferences.setDisplayCurrency(u"EUR"_s);
    test::drainEvents();
    EXPECT_EQ(reads(metricsPath), 3) << "the currency choice reloads at once";

    clock.advance(5min);
    test::drainEvents();
    EXPECT_EQ(reads(metricsPath), 4);
    EXPECT_EQ(clock.nextDue(), std::chrono::milliseconds(2min)) << "the new interval counts from the next sleep";

    // Another business ends this loop and starts the next one.
    account.signIn({test::shopOne, test::shopTwo});
    shell.selectBusiness(test::shopTwo.brandID);
    test::drainEvents();
    EXPECT_EQ(view->salesView()->brandID(), test::shopTwo.brandID);
    // Selecting the other business reads its line at once, which makes the fifth read.
    EXPECT_EQ(reads(metricsPath), 5);
    clock.advance(2min);
    test::drainEvents();
    // Had the loop of the first business gone on as well, it could have added a read of its own
    // and the count would pass 6.
    EXPECT_EQ(reads(metricsPath), 6) << "one loop only";
}

// The line the store read moments ago (with the tray's figure, or before the window
// closed) shows in a new sidebar at once; it is read again when its interval is out.
TEST_F(SidebarViewTest, ANewSidebarShowsAFreshLineWithoutReadingItAgain)
{
    defaults.setValue(u"refreshMinutes"_s, 5);
    account.signIn({test::shopOne, test::shopTwo});
    const QString metricsPath = u"/overview/metrics"_s;
    // The shell reads the line with no sidebar in existence, so the result has to be kept in the
    // shell for the sidebar built below.
    shell.reloadSalesLine();
    test::drainEvents();
    ASSERT_EQ(reads(metricsPath), 1);

    clock.advance(1min);
    auto view = sidebar();
    EXPECT_EQ(view->salesView()->valueLabel()->text(), u"₹1,68,420"_s);
    EXPECT_EQ(reads(metricsPath), 1);
    // One minute of the five has passed since the read, so the new sidebar sleeps for the
    // remaining four and not for a full interval.
    EXPECT_EQ(clock.nextDue(), std::chrono::milliseconds(4min)) << "the rest of the interval";
    clock.advance(4min);
    test::drainEvents();
    EXPECT_EQ(reads(metricsPath), 2);

    // Another business's line, or one older than the interval, is read at once.
    view.reset();
    shell.selectBusiness(test::shopTwo.brandID);
    view = sidebar();
    // The kept line belongs to shopOne. For shopTwo it is of no use however fresh it is, hence the
    // third read.
    EXPECT_EQ(reads(metricsPath), 3);
    view.reset();
    // With the sidebar gone no loop is running, so these five minutes add no read. They make the
    // line as old as its interval, and the next sidebar reads it once.
    clock.advance(5min);
    view = sidebar();
    EXPECT_EQ(reads(metricsPath), 4);
}

TEST_F(SidebarViewTest, Screenshot)
{
    // A fixed currency keeps the picture the same whatever the default would be.
    defaults.setValue(u"displayCurrency"_s, u"INR"_s);
    // The free plan brings both the lock and the plan card into the picture.
    account.backend.answer(PlanSummary::readPath, plan(u"free_v1"_s, u"free"_s));
    shell.addScreenStore(ShellSection::connections,
                         std::make_unique<ScreenStore<test::ShellSnapshot>>(
                             account.api(),
                             [](APIReading &, QString brandID, int days) -> QCoro::Task<test::ShellSnapshot> {
                                 // A stale source makes the connections dot appear, as in the
                                 // attention case above.
                                 co_return test::ShellSnapshot{
                                     brandID, days, {SourceStatus{u"meta"_s, u"stale"_s, true, {}, {}, false}}};
                             },
                             clock));
    // Connections has to be the shown section for the reload below to fetch the stale source.
    shell.setSection(ShellSection::connections);
    account.signIn({test::shopOne, test::shopTwo});
    auto view = sidebar();
    view->setUnreadCount([](const QString &) { return 4; });
    reload();
    test::drainEvents();
    screenshot(*view, u"sidebar"_s);
}
