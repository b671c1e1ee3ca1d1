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

using namespace kivo;
using namespace std::chrono_literals;
using State = AccountSessionState;

namespace {

QByteArray readiness(const QString &brand)
{
    return QStringLiteral(R"({"data":{"brand_id":"%1","timezone":"Asia/Kolkata","currency":"INR","sources":[]}})")
        .arg(brand)
        .toUtf8();
}

QByteArray metrics(const QString &brand)
{
    return QStringLiteral(R"({"data":{"revenue":{"value":168420,"change":12.6}},)"
                          R"("meta":{"brand_id":"%1","commerce":{"source":"shopify","connected":true},)"
                          R"("revenue_source":"shopify","revenue_authoritative":true}})")
        .arg(brand)
        .toUtf8();
}

QByteArray plan(const QString &planID, const QString &source)
{
    return QStringLiteral(R"({"data":{"plan_id":"%1","source":"%2","plan":{"name":"Starter"}}})")
        .arg(planID, source)
        .toUtf8();
}

class SidebarViewTest : public test::ShellViewFixture
{
protected:
    SidebarViewTest()
    {
        account.backend.answer(QStringLiteral("/brain/recovery/readiness"), readiness(QStringLiteral("b1")));
        account.backend.answer(QStringLiteral("/overview/metrics"), metrics(QStringLiteral("b1")));
    }

    std::unique_ptr<SidebarView> sidebar()
    {
        auto view = std::make_unique<SidebarView>(shell);
        view->resize(220, 720);
        view->show();
        test::drainEvents();
        return view;
    }

    void reload() { test::runTask(shell.reload(false)); }

    int reads(const QString &path) const { return account.backend.reads(path); }

    // Before the sidebar, which makes its rate store on the standard defaults.
    test::MemoryDefaults defaults{test::MemoryDefaults::Install::asStandard};
};

} // namespace

TEST_F(SidebarViewTest, RowsKeepTheSidebarOrderAndTheGoMenuKeys)
{
    auto view = sidebar();
    QStringList titles;
    for (const SidebarNavItem *item : view->navItems())
        titles.append(item->titleLabel()->text());
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Home"), QStringLiteral("Ads"), QStringLiteral("Sales"),
                           QStringLiteral("Insights"), QStringLiteral("Brain"), QStringLiteral("Ask Kivo AI"),
                           QStringLiteral("Alerts"), QStringLiteral("Connections"), QStringLiteral("Open in…")}));
    EXPECT_EQ(view->navItem(ShellSection::brain)->toolTip(), QStringLiteral("Brain (Ctrl+9)"));
    EXPECT_EQ(view->navItem(ShellSection::connections)->toolTip(), QStringLiteral("Connections (Ctrl+5)"));
    EXPECT_EQ(view->navItem(ShellSection::home)->accessibleName(), QStringLiteral("Home"));
}

TEST_F(SidebarViewTest, ARowShowsItsSectionAndOnlyTheShownSectionIsSelected)
{
    auto view = sidebar();
    EXPECT_TRUE(view->navItem(ShellSection::home)->isSelected());
    for (int twice = 0; twice < 2; ++twice) {
        view->navItem(ShellSection::ads)->click();
        EXPECT_EQ(shell.section(), ShellSection::ads);
        for (const SidebarNavItem *item : view->navItems())
            EXPECT_EQ(item->isSelected(), item->section() == ShellSection::ads)
                << item->titleLabel()->text().toStdString();
    }
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(view->navItem(ShellSection::ads))->state().checked);
}

TEST_F(SidebarViewTest, TheInsightsLockAndThePlanCardFollowThePlan)
{
    auto view = sidebar();
    EXPECT_FALSE(view->lockGlyph()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->planCard() && view->planCard()->isVisibleTo(view.get()));

    account.signIn({test::shopOne});
    struct Case
    {
        const char *name;
        QByteArray answer;
        bool locked;
    };
    const Case cases[] = {
        {"free", plan(QStringLiteral("free_v1"), QStringLiteral("free")), true},
        {"free without a source", R"({"data":{"plan_id":"free_v1","source":null,"plan":{"name":"Free"}}})", true},
        {"free_v1 from another source", plan(QStringLiteral("free_v1"), QStringLiteral("Free")), false},
        {"paid", plan(QStringLiteral("pro_v1"), QStringLiteral("stripe")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        account.backend.answer(ShellModel::planPath, c.answer);
        reload();
        test::drainEvents();
        EXPECT_EQ(view->lockGlyph()->isVisibleTo(view.get()), c.locked);
        ASSERT_TRUE(view->planCard());
        EXPECT_TRUE(view->planCard()->isVisibleTo(view.get()));
    }
    EXPECT_EQ(view->lockGlyph()->accessibleName(), QStringLiteral("Paid plans"));

    test::RecordingUrlOpener opener;
    UrlOpener::setStandard(&opener);
    view->planCard()->button()->click();
    UrlOpener::setStandard(nullptr);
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
    view->setUnreadCount([&unread](const QString &id) { return unread.value(id); });
    UnreadBadge *badge = view->unreadBadge();
    EXPECT_FALSE(badge->isVisibleTo(view.get())) << "no business selected";

    account.signIn({test::shopOne, test::shopTwo});
    EXPECT_TRUE(badge->isVisibleTo(view.get()));
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("3 unread"));

    shell.selectBusiness(test::shopTwo.brandID);
    EXPECT_EQ(badge->text(), QStringLiteral("99+"));
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("150 unread"));

    unread[test::shopTwo.brandID] = 0;
    view->refreshBadge();
    EXPECT_FALSE(badge->isVisibleTo(view.get()));
}

TEST_F(SidebarViewTest, TheConnectionsDotShowsOnlyWhatNeedsAttention)
{
    QList<SourceStatus> sources;
    shell.addScreenStore(ShellSection::connections,
                         std::make_unique<ScreenStore<test::ShellSnapshot>>(
                             account.api(),
                             [&sources](APIReading &, QString brandID, int days) -> QCoro::Task<test::ShellSnapshot> {
                                 co_return test::ShellSnapshot{brandID, days, sources};
                             },
                             clock));
    shell.setSection(ShellSection::connections);
    account.signIn({test::shopOne});
    auto view = sidebar();

    struct Case
    {
        const char *state;
        bool shown;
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
        sources = {SourceStatus{QStringLiteral("meta"), QString::fromLatin1(c.state), true, {}, {}, false}};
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
    EXPECT_EQ(view->avatar()->text(), QStringLiteral("KA"));
    EXPECT_EQ(view->userLabel()->text(), QStringLiteral("Kivo Ads account"));
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Restoring session"));

    account.name = QStringLiteral("asha k rao");
    account.signIn({test::shopOne});
    EXPECT_EQ(view->avatar()->text(), QStringLiteral("AK"));
    EXPECT_EQ(view->userLabel()->text(), QStringLiteral("asha k rao"));
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Connected"));
    EXPECT_EQ(view->accountButton()->accessibleName(), QStringLiteral("Account"));

    view->accountButton()->click();
    EXPECT_EQ(account.prepared, 1);
    EXPECT_EQ(workspace.accountShown, 1);

    EXPECT_EQ(view->settingsButton()->toolTip(), QStringLiteral("Settings (Ctrl+,)"));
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
    EXPECT_EQ(sales->valueLabel()->text(), QStringLiteral("₹1,68,420"));
    EXPECT_EQ(sales->changeLabel()->text(), QStringLiteral("+13%"));
    EXPECT_EQ(sales->figureButton()->accessibleName(), QStringLiteral("Today's sales: ₹1,68,420"));
    EXPECT_EQ(sales->currencyMenu()->labelText(), QStringLiteral("INR"));

    sales->figureButton()->click();
    EXPECT_EQ(shell.section(), ShellSection::sales);

    // A restore of the signed-in user keeps the line; a sign-out takes it away.
    account.set(State::restoring, true, {test::shopOne});
    test::drainEvents();
    EXPECT_EQ(sales->brandID(), test::shopOne.brandID);
    account.set(State::signedOut, false, {});
    test::drainEvents();
    EXPECT_EQ(sales->brandID(), std::nullopt);
    EXPECT_FALSE(sales->isVisibleTo(view.get()));
}

TEST_F(SidebarViewTest, SwitcherSalesLineAndBadgeFollowAWorkspaceBoundBusiness)
{
    account.signIn({test::shopOne, test::shopTwo});
    auto view = sidebar();
    QMap<QString, int> unread{{test::shopOne.brandID, 3}, {test::shopTwo.brandID, 5}};
    view->setUnreadCount([&unread](const QString &id) { return unread.value(id); });
    EXPECT_EQ(view->businessSwitcher()->nameLabel()->text(), test::shopOne.name);
    EXPECT_EQ(view->salesView()->brandID(), test::shopOne.brandID);
    EXPECT_EQ(view->unreadBadge()->text(), QStringLiteral("3"));

    // Nothing saved: choosing a login workspace bound to the other business moves the
    // window's business without a choice in the switcher.
    workspace.bound = test::shopTwo.brandID;
    workspace.selectWorkspace(QUuid::createUuid());
    test::drainEvents();
    EXPECT_EQ(shell.business(), test::shopTwo);
    EXPECT_EQ(view->businessSwitcher()->nameLabel()->text(), test::shopTwo.name);
    EXPECT_EQ(view->businessSwitcher()->button()->accessibleName(), QStringLiteral("Business: Shop Two"));
    EXPECT_EQ(view->salesView()->brandID(), test::shopTwo.brandID);
    EXPECT_EQ(view->unreadBadge()->text(), QStringLiteral("5"));

    // So does the account losing the business the window was on.
    account.signIn({test::shopOne});
    test::drainEvents();
    EXPECT_EQ(view->businessSwitcher()->nameLabel()->text(), test::shopOne.name);
    EXPECT_EQ(view->salesView()->brandID(), test::shopOne.brandID);
    EXPECT_EQ(view->unreadBadge()->text(), QStringLiteral("3"));
}

TEST_F(SidebarViewTest, TheSalesLineReloadsOnTheMenuBarsIntervalAndOnACurrencyChoice)
{
    defaults.setValue(QStringLiteral("refreshMinutes"), 3);
    account.signIn({test::shopOne});
    auto view = sidebar();
    const QString metricsPath = QStringLiteral("/overview/metrics");
    EXPECT_EQ(reads(metricsPath), 1);
    EXPECT_EQ(clock.nextDue(), std::chrono::milliseconds(5min)) << "3 is no choice: 5 minutes";

    clock.advance(5min);
    test::drainEvents();
    EXPECT_EQ(reads(metricsPath), 2);

    defaults.setValue(QStringLiteral("refreshMinutes"), 2);
    Preferences::shared().setDisplayCurrency(QStringLiteral("EUR"));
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
    EXPECT_EQ(reads(metricsPath), 5);
    clock.advance(2min);
    test::drainEvents();
    EXPECT_EQ(reads(metricsPath), 6) << "one loop only";
}

TEST_F(SidebarViewTest, Screenshot)
{
    defaults.setValue(QStringLiteral("displayCurrency"), QStringLiteral("INR"));
    account.backend.answer(ShellModel::planPath, plan(QStringLiteral("free_v1"), QStringLiteral("free")));
    shell.addScreenStore(
        ShellSection::connections,
        std::make_unique<ScreenStore<test::ShellSnapshot>>(
            account.api(),
            [](APIReading &, QString brandID, int days) -> QCoro::Task<test::ShellSnapshot> {
                co_return test::ShellSnapshot{
                    brandID,
                    days,
                    {SourceStatus{QStringLiteral("meta"), QStringLiteral("stale"), true, {}, {}, false}}};
            },
            clock));
    shell.setSection(ShellSection::connections);
    account.signIn({test::shopOne, test::shopTwo});
    auto view = sidebar();
    view->setUnreadCount([](const QString &) { return 4; });
    reload();
    test::drainEvents();
    screenshot(*view, QStringLiteral("sidebar"));
}
