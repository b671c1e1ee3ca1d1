// The window's stores, its sidebar line and the tray together over one slow backend, as
// the application wires them: what a sign-out or a refresh does to every surface while
// answers are still out.
#include "alerts/AlertsCenter.h"
#include "alerts/AlertsSeenDefaults.h"
#include "app/ShellModel.h"
#include "app/ui/ShellMenuBarWindow.h"
#include "home/HomeSnapshot.h"
#include "menubar/MenuBarAlertsCenter.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/PopoverBackend.h"
#include "menubar/PopoverStore.h"
#include "menubar/TodayTogether.h"
#include "menubar/ui/MenuBarTray.h"
#include "platform/NotificationService.h"
#include "platform/Preferences.h"
#include "shell/ShellFakes.h"
#include "shell/ui/AppShellView.h"
#include "support/FakeLoginItem.h"
#include "support/FakeStatusItem.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"
#include "support/TestSeams.h"

#include "ads/AdsFixtures.h"
#include "ads/ui/AdsScreen.h"
#include "changes/ui/AdChangeViews.h"
#include "home/HomeFixtures.h"
#include "insights/ui/AskScreen.h"
#include "insights/ui/InsightsScreen.h"
#include "ledger/ui/BrainScreen.h"
#include "shell/ui/QuickSwitcherView.h"
#include "shell/ui/SidebarView.h"

#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;
using State = AccountSessionState;

namespace {

const Brand one{u"b1"_s, u"Shop One"_s, std::nullopt, std::nullopt};
const Brand two{u"b2"_s, u"Shop Two"_s, std::nullopt, std::nullopt};

// The answer names brand b1 whatever is passed, so it suits `one`. The adjacent pieces form one
// literal before arg() fills %1: 1802 gives a revenue value of 1802, with spend fixed at 4000.
QByteArray todayMetrics(double revenue)
{
    return uR"({"data":{"revenue":{"value":%1,"change":12.6},"spend":{"value":4000}},)"
           R"("meta":{"brand_id":"b1","commerce":{"source":"shopify","connected":true},)"
           R"("revenue_source":"shopify","revenue_authoritative":true}})"_s.arg(revenue)
               .toUtf8();
}

// Alert a comes first and is marked read; each id given follows without a read field, which counts
// as unread. So alertsWith({}) still holds one alert, and a list made with n1 holds two, with an
// unread count of 1. The ids go into the JSON unescaped.
QByteArray alertsWith(const QStringList &unread)
{
    QString alerts = uR"({"alert_id":"a","title":"A","read":true})"_s;
    for (const QString &id : unread)
        alerts += uR"(,{"alert_id":"%1","title":"%1"})"_s.arg(id);
    return uR"({"data":{"storage_ready":true,"alerts":[%1]}})"_s.arg(alerts).toUtf8();
}

// The figure's digits, whatever the surface's way of writing money.
QString digits(const QString &figure)
{
    // ₹1,802 becomes 1802. Decimals would run on, 18.50 into 1850, and text without digits gives
    // an empty string, so two missing figures would look equal.
    return QString(figure).remove(QRegularExpression(u"\\D"_s));
}

class RecordingNotifier : public AlertNotifying
{
public:
    bool enabled() const override { return true; }
    void post(const AlertItem &alert, const QString &, const QString &, Delivered delivered) override
    {
        posted.append(alert.id);
        delivered(true);
    }
    QStringList posted;
};

// The tray's view of the window's account, reading through the same shared reads.
class TrayAccount : public MenuBarAccount
{
public:
    explicit TrayAccount(test::FakeShellAccount &account) : m_account(account)
    {
        connect(&account, &ShellAccount::changed, this, &MenuBarAccount::changed);
    }
    SessionState sessionState() const override { return m_account.sessionState(); }
    QList<Brand> brands() const override { return m_account.brands(); }
    APIReading &api() override { return m_account.api(); }
    void prepareAccount() override {}

private:
    test::FakeShellAccount &m_account;
};

// Builds the window's side and the tray's side over one fake account and its one backend. A test
// typically sets answers, holds them back, makes the change, calls settle() and then compares the
// surfaces or counts the reads. The order of the members matters: later ones take references to
// earlier ones, and they are destroyed in reverse.
class StoresTogetherTest : public ::testing::Test
{
protected:
    // Without `joinReads`, equal reads in flight are each sent, as they are when one has
    // been answered before the next starts.
    explicit StoresTogetherTest(bool joinReads = true) : sharedReads(account.sharedReads = joinReads)
    {
        test::answerHome(account.backend);
        account.backend.answer(PlanSummary::readPath, "{}");
        account.backend.answer(AlertsCenter::path, alertsWith({}));
        shell.alerts().setNotifier(&notifier);
        view.resize(1200, 800);

        MenuBarTray::Environment environment;
        auto statusItem = std::make_unique<test::FakeStatusItem>();
        item = statusItem.get();
        environment.statusItem = std::move(statusItem);
        // The tray's reader gets the account's own goals object and API, not ones of its own; that
        // is what lets the window and the tray share reads.
        environment.reader = std::make_unique<PopoverBackend>(trayAccount.api(), &defaults, clock, &account.goals());
        environment.quit = [] {};
        // The window's preferences, as in the application.
        tray = std::make_unique<MenuBarTray>(trayAccount, trayWindow, &trayAlerts,
                                             PlatformSeams{login, opener, seams.preferences, notifications, defaults},
                                             clock, std::move(environment));
        MenuBarTray *controller = tray.get();
        // From here a refresh on one side reaches the other. The lambda keeps a plain pointer to
        // the tray, so nothing may call it after the tray is gone.
        refreshTogether(
            shell, tray->store(), [controller] { controller->refresher().refresh(); }, &wiring);
    }

    ~StoresTogetherTest() override
    {
        // This body runs while all members still live: answers still held are let out, so the work
        // waiting on them can end before the stores it writes to are destroyed.
        account.backend.releaseAll();
        test::drainEvents();
    }

    // Answers everything out, as often as new reads follow, until nothing waits.
    void settle()
    {
        for (int round = 0; round < 200; ++round) {
            // Events are drained first because a delivered answer may start further reads; only
            // after that does an empty queue mean that all is quiet. One answer goes out per
            // round, oldest first, so the stores see them arrive one by one.
            test::drainEvents();
            if (account.backend.waiting() == 0)
                return;
            account.backend.releaseOldest();
        }
        ADD_FAILURE() << "reads kept coming";
    }

    // Every read made, as path and query, with how often it went out.
    QMap<QString, int> readCounts() const
    {
        // Counts what went out since `requests` was last cleared. The key is the path and then
        // each query item after a space, such as "/overview/metrics brand_id=b1 days=1", and the
        // tests look counts up by exactly that text; writes are left out.
        QMap<QString, int> counts;
        for (const auto &request : account.backend.requests) {
            if (request.isWrite)
                continue;
            QString text = request.path;
            for (auto it = request.query.cbegin(); it != request.query.cend(); ++it)
                text += u' ' + it.key() + u'=' + it.value();
            ++counts[text];
        }
        return counts;
    }

    // Keeps only reads sent more than once, written like "/goals brand_id=b1 x2". The tests
    // compare the joined list with an empty text, so a failure names the reads.
    static QStringList repeated(const QMap<QString, int> &counts)
    {
        QStringList result;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > 1)
                result.append(it.key() + u" x"_s + QString::number(it.value()));
        }
        return result;
    }

    QString homeSales() const
    {
        // Takes the first tile as the sales figure. Without a store, a snapshot or a tile it gives
        // "(none)", which digits() turns into empty text; a test has to rule that out before
        // comparing digits.
        const auto *home = shell.screenStore<HomeSnapshot>(ShellSection::home);
        return home && home->snapshot() && !home->snapshot()->tiles.isEmpty() ? home->snapshot()->tiles.first().value
                                                                              : u"(none)"_s;
    }

    QString sidebarSales() const
    {
        const auto &line = shell.salesLine().line();
        return line ? line->value : u"(none)"_s;
    }

    std::optional<double> trayRevenue()
    {
        const auto &data = tray->store().data();
        return data && data->revenue ? std::optional<double>(data->revenue->value) : std::nullopt;
    }

    test::MemoryDefaults defaults;
    test::ManualClock clock{test::homeServerTime()};
    test::RecordingUrlOpener opener;
    test::FakeLoginItem login;
    NotificationService notifications;
    test::FakeShellWorkspace workspace;
    // Has to stay above sharedReads, whose initialiser writes the constructor's argument into this
    // object, and above the stores, which are built from it.
    test::FakeShellAccount account;
    // Before the stores take the account's reader, as in the application.
    const bool sharedReads;
    RecordingNotifier notifier;
    test::TestSeams seams{defaults};
    ShellModel shell{workspace, account, seams, clock};
    AppShellView view{shell};
    TrayAccount trayAccount{account};
    ShellMenuBarWindow trayWindow{shell};
    MenuBarAlertsCenter trayAlerts{shell.alerts(), [](bool on) -> QCoro::Task<bool> { co_return on; }};
    test::FakeStatusItem *item = nullptr;
    std::unique_ptr<MenuBarTray> tray;
    QObject wiring;
};

// How the window stands when the session ends: never shown at all, shown for the sign-in and
// hidden before the sign-out, or on screen throughout. The hidden one is shown again after the
// late answers, when coming back into view could start work of its own.
enum class Window { neverShown, hidden, shown };

class SignOutTest : public StoresTogetherTest, public ::testing::WithParamInterface<Window>
{
};

// Ends the session while its reads are still out, then lets their answers arrive. Every surface
// must stay empty, and the late alerts n1 and n2 must neither be announced nor recorded as seen.
TEST_P(SignOutTest, NothingOfTheOldSessionComesBack)
{
    const Window window = GetParam();
    shell.setSection(ShellSection::alerts);
    if (window != Window::neverShown)
        view.show();
    account.signIn({one, two});
    settle();
    // Every business has been looked at, so a new unread alert would be announced.
    ASSERT_TRUE(shell.alerts().list(u"b1"_s));
    if (window == Window::hidden)
        view.hide();

    // Answers of the old session are out when it ends.
    account.backend.answer(AlertsCenter::path, alertsWith({u"n1"_s, u"n2"_s}));
    account.backend.holdAll();
    tray->refresher().refresh();
    tray->refresher().refreshAlerts();
    shell.reload(true); // the window's Refresh, which nobody awaits
    test::drainEvents();
    // Without an alert read and a metrics read really waiting, the checks at the end would pass
    // and show nothing.
    ASSERT_GT(account.backend.waiting(AlertsCenter::path), 0);
    ASSERT_GT(account.backend.waiting(u"/overview/metrics"_s), 0);

    account.set(State::signedOut, false, {});
    // The stores take in the sign-out before any old answer is let go; the other order would be an
    // ordinary refresh followed by a sign-out.
    test::drainEvents();
    account.backend.releaseAll();
    test::drainEvents();
    if (window == Window::hidden)
        view.show();
    test::drainEvents();

    EXPECT_TRUE(shell.alerts().lists().isEmpty());
    EXPECT_EQ(AlertsCenter::unread(shell.alerts().lists()), 0);
    EXPECT_FALSE(item->dot);
    EXPECT_EQ(item->label, u"Kivo Ads"_s);
    EXPECT_TRUE(notifier.posted.isEmpty());
    AlertsSeenDefaults seen(defaults);
    // Both businesses keep the mark from the first load, when alert a was the whole list. An n1 or
    // n2 here would mean that a late answer had been taken in.
    EXPECT_EQ(seen.seen(u"b1"_s), (QSet<QString>{u"a"_s}));
    EXPECT_EQ(seen.seen(u"b2"_s), (QSet<QString>{u"a"_s}));
    EXPECT_FALSE(tray->store().data());
    EXPECT_FALSE(shell.salesLine().line());
    EXPECT_FALSE(shell.screenStore(ShellSection::home)->hasSnapshot());
    EXPECT_FALSE(shell.plan());
}

INSTANTIATE_TEST_SUITE_P(Window, SignOutTest, ::testing::Values(Window::neverShown, Window::hidden, Window::shown),
                         [](const auto &info) {
                             switch (info.param) {
                             case Window::neverShown: return std::string("NeverShown");
                             case Window::hidden: return std::string("Hidden");
                             case Window::shown: return std::string("Shown");
                             }
                             return std::string();
                         });

TEST_F(StoresTogetherTest, AWindowRefreshShowsOneTodayFigureEverywhere)
{
    account.backend.answer(u"/overview/metrics"_s, todayMetrics(1802));
    view.show();
    // With a range of one day the home tile covers the same day as the sidebar and the tray, so
    // the three figures can be compared.
    shell.setDays(1);
    account.signIn({one});
    settle();
    ASSERT_EQ(tray->store().selection(), u"b1"_s);
    ASSERT_EQ(trayRevenue(), 1802);
    const QString before = sidebarSales();
    ASSERT_NE(before, u"(none)"_s);
    EXPECT_EQ(digits(homeSales()), digits(before));

    // Sales came in; the window's refresh reads every figure again, together.
    account.backend.answer(u"/overview/metrics"_s, todayMetrics(1861));
    account.backend.holdAll();
    shell.reload(true);
    settle();
    EXPECT_EQ(digits(sidebarSales()), u"1861"_s);
    EXPECT_EQ(digits(homeSales()), u"1861"_s);
    EXPECT_EQ(trayRevenue(), 1861);

    // A refresh of the tray brings the sidebar's line along.
    account.backend.answer(u"/overview/metrics"_s, todayMetrics(1814));
    account.backend.requests.clear();
    tray->refresher().refresh();
    settle();
    EXPECT_EQ(trayRevenue(), 1814);
    ASSERT_TRUE(shell.salesLine().line());
    EXPECT_EQ(digits(shell.salesLine().line()->value), u"1814"_s);
    // The tray and the sidebar both need this figure, yet one request went out: their equal reads
    // were joined.
    EXPECT_EQ(readCounts().value(u"/overview/metrics brand_id=b1 days=1"_s), 1);
}

class UnjoinedReadsTest : public StoresTogetherTest
{
protected:
    UnjoinedReadsTest() : StoresTogetherTest(false) {}
};

// With reads joined, a sidebar line read twice at once would still show as one request. Unjoined,
// each asking counts: one for the line and one for the tray make 2, and a third would be a
// needless second read.
TEST_F(UnjoinedReadsTest, AForcedRefreshReadsTheSidebarsLineOnce)
{
    view.show();
    account.signIn({one});
    settle();
    ASSERT_EQ(tray->store().selection(), u"b1"_s);
    ASSERT_TRUE(shell.salesLine().line());

    account.backend.requests.clear();
    account.backend.holdAll();
    shell.reload(true);
    settle();
    // Today's figures once for the sidebar's line and once for the tray, which reads its own.
    EXPECT_EQ(readCounts().value(u"/overview/metrics brand_id=b1 days=1"_s), 2)
        << QStringList(readCounts().keys()).join(u", "_s).toStdString();
}

TEST_F(StoresTogetherTest, ABusinessSwitchSendsEachReadOnce)
{
    view.show();
    account.signIn({one, two});
    shell.selectBusiness(u"b2"_s);
    settle();
    account.backend.requests.clear();

    // The switch, with a restore of the same user (the window was activated) under way.
    account.backend.holdAll();
    shell.selectBusiness(u"b1"_s);
    test::drainEvents();
    account.set(State::restoring, true, {one, two});
    test::drainEvents();
    // One answer goes out between the two session states, so the session returns to signedIn
    // partway through the switch, with the other reads still waiting.
    account.backend.releaseOldest();
    account.set(State::signedIn, true, {one, two});
    settle();

    EXPECT_EQ(repeated(readCounts()).join(u", "_s).toStdString(), "");
    // An empty list of repeats would also come from no reads at all; the exact 1 shows that the
    // switch did read.
    EXPECT_EQ(readCounts().value(u"/brain/recovery/readiness brand_id=b1"_s), 1);
    const auto *home = shell.screenStore<HomeSnapshot>(ShellSection::home);
    ASSERT_TRUE(home->snapshot()) << home->problem().value_or(u"no problem"_s).toStdString() << " "
                                  << account.backend.paths().join(u" "_s).toStdString();
}

TEST_F(StoresTogetherTest, LaunchSendsEachEqualReadOnce)
{
    // As at launch: the window opens while the session is restored; answers are slow.
    view.show();
    account.backend.holdAll();
    account.signIn({one});
    settle();

    // Reads out at the same time are made once, and so are the goals and their month,
    // which the window and the tray ask for at different moments of the same launch.
    const auto counts = readCounts();
    EXPECT_EQ(repeated(counts).join(u", "_s).toStdString(), "");
    EXPECT_EQ(counts.value(u"/brain/recovery/readiness brand_id=b1"_s), 1);
    EXPECT_EQ(counts.value(u"/overview/metrics brand_id=b1 days=1"_s), 1);
    EXPECT_EQ(counts.value(u"/goals brand_id=b1"_s), 1);
    EXPECT_TRUE(tray->store().goal());
    const auto *home = shell.screenStore<HomeSnapshot>(ShellSection::home);
    ASSERT_TRUE(home->snapshot());
    EXPECT_TRUE(home->snapshot()->goals);

    // A refresh reads the goals again, once for both; so does the tray's next tick alone.
    account.backend.requests.clear();
    account.backend.holdAll();
    shell.reload(true);
    settle();
    // The launch's goals are not kept for good: exactly 1 means read again, and once for both.
    // Zero would be a stale goal, 2 a separate read by each.
    EXPECT_EQ(readCounts().value(u"/goals brand_id=b1"_s), 1);
    account.backend.requests.clear();
    tray->refresher().refresh();
    settle();
    EXPECT_EQ(readCounts().value(u"/goals brand_id=b1"_s), 1);
    EXPECT_TRUE(shell.salesLine().line());
    EXPECT_TRUE(tray->store().data());
    EXPECT_TRUE(shell.screenStore(ShellSection::home)->hasSnapshot());
}

TEST_F(StoresTogetherTest, ADisplayCurrencyChangeReadsEachAlertListOnce)
{
    view.show();
    account.signIn({one, two});
    settle();
    account.backend.requests.clear();

    // As on a real service, answers come late: reads out together are made once.
    account.backend.holdAll();
    seams.preferences.setDisplayCurrency(u"EUR"_s);
    settle();
    const auto counts = readCounts();
    // Exactly 1 for each business: its list is read again for the new currency, but not twice.
    EXPECT_EQ(counts.value(u"/alerts brand_id=b1"_s), 1);
    EXPECT_EQ(counts.value(u"/alerts brand_id=b2"_s), 1);
    EXPECT_EQ(repeated(counts).join(u", "_s).toStdString(), "");
}

} // namespace

// What the merchant can type into: every field of a widget that takes text.
QStringList typedTexts(QWidget *root)
{
    QStringList texts;
    // Searches the whole tree below root, nested fields included. Text kept in another kind of
    // widget is not seen here and would need a loop of its own.
    for (const auto *edit : root->findChildren<QLineEdit *>())
        texts.append(edit->text());
    for (const auto *edit : root->findChildren<QPlainTextEdit *>())
        texts.append(edit->toPlainText());
    return texts;
}

// Goes through four sections, each with a seen and an unseen sign-out, eight passes in all. In
// each, one user's words fill the screen's fields and the quick switcher, then another user signs
// in on the same business, and none of those words may remain.
TEST_F(StoresTogetherTest, ASignOutEmptiesWhatWasTypedOnTheScreenShownForTheNextUser)
{
    // The Ads answers are those of the demo business.
    const Brand demo{u"brand_demo"_s, u"Demo Store"_s, std::nullopt, std::nullopt};
    test::answerAdsReads(account.backend);
    view.setScreen(ShellSection::ads,
                   [this](SectionHost &host) { return AdsScreen::make(host, adChangeViews(shell.changes())); });
    view.setScreen(ShellSection::insights, [](SectionHost &host) { return InsightsScreen::make(host); });
    view.setScreen(ShellSection::ask, [this](SectionHost &host) { return new AskScreen(host, shell.ask()); });
    view.setScreen(ShellSection::brain, [this](SectionHost &host) { return new BrainScreen(host, shell.brain()); });
    view.show();

    const ShellSection sections[] = {ShellSection::ads, ShellSection::insights, ShellSection::ask, ShellSection::brain};
    for (const auto section : sections)
        for (const bool signOutSeen : {true, false}) {
            SCOPED_TRACE(sectionID(section).toStdString() + (signOutSeen ? " after a sign-out" : " after a restore"));
            account.id = u"usr_asha"_s;
            account.signIn({demo});
            shell.setSection(section);
            settle();
            int typed = 0;
            for (auto *edit : view.screen()->findChildren<QLineEdit *>()) {
                edit->setText(u"Asha's words"_s);
                ++typed;
            }
            for (auto *edit : view.screen()->findChildren<QPlainTextEdit *>()) {
                edit->setPlainText(u"Asha's words"_s);
                ++typed;
            }
            // Only these two must have a field to type in; the others may have none, and then only
            // the switcher's text is at stake.
            if (section == ShellSection::ads || section == ShellSection::ask)
                ASSERT_GT(typed, 0);
            shell.setShowingSwitcher(true);
            test::drainEvents();
            ASSERT_TRUE(view.switcher());
            view.switcher()->queryField()->setText(u"Asha's search"_s);

            // She signs out in the account sheet and Ben signs in on the same business; or a
            // restore finds him signed in, the sign-out unseen.
            if (signOutSeen) {
                // Only in this branch do the stores pass through signedOut before the next user
                // arrives. In the other the id changes with no signed-out state between, and the
                // id is the one sign of a different user, the business being the same.
                account.set(State::signedOut, false, {});
                test::drainEvents();
            }
            account.id = u"usr_ben"_s;
            account.signIn({demo});
            settle();
            // view.screen() is asked again, since the screen may have been rebuilt; the widgets
            // typed into above must not be relied on here.
            EXPECT_FALSE(typedTexts(view.screen()).join(u' ').contains(u"Asha"_s));
            if (view.switcher())
                EXPECT_EQ(view.switcher()->queryField()->text(), QString());
            // Closes the switcher and ends the second user's session, so the next pass starts
            // signed out.
            shell.setShowingSwitcher(false);
            account.set(State::signedOut, false, {});
            settle();
        }
}

TEST_F(StoresTogetherTest, ASessionCheckThatFailsKeepsEverySurfaceUntilTheNextCheck)
{
    account.backend.answer(AlertsCenter::path, alertsWith({u"n1"_s}));
    account.backend.answer(PlanSummary::readPath, R"({"data":{"plan_id":"pro_v1","plan":{"name":"Pro"}}})");
    view.sidebar()->setUnreadCount([this](const QString &id) { return shell.alerts().unread(id); });
    view.show();
    account.signIn({one});
    settle();
    const QString sales = sidebarSales();
    ASSERT_NE(sales, u"(none)"_s);
    ASSERT_TRUE(shell.plan());
    ASSERT_EQ(view.sidebar()->unreadBadge()->text(), u"1"_s);
    // The same store is looked at before and after the failed check, so it has to live through the
    // change of session state.
    const auto *home = shell.screenStore(ShellSection::home);

    // "/auth/me" answers 500 once: the restore goes through restoring to unavailable.
    account.set(State::restoring, true, {one});
    account.set(State::unavailable, true, {one});
    settle();
    EXPECT_EQ(sidebarSales(), sales);
    EXPECT_TRUE(shell.plan());
    EXPECT_EQ(view.sidebar()->unreadBadge()->text(), u"1"_s);
    EXPECT_TRUE(home->hasSnapshot());
    // The old snapshot stays but is marked stale, with the account's own text as the detail; once
    // a check succeeds the status goes back to ready.
    EXPECT_EQ(home->status(), ScreenStatus::stale(account.statusDetail()));

    // The retry's check succeeds.
    account.set(State::restoring, true, {one});
    account.signIn({one});
    settle();
    EXPECT_EQ(home->status(), ScreenStatus::ready());
    EXPECT_EQ(sidebarSales(), sales);
    EXPECT_EQ(view.sidebar()->unreadBadge()->text(), u"1"_s);
}
