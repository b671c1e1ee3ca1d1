/*
 * Tests the main window against the shell, account and workspace of a shared fixture. A test
 * changes one of these and then reads what the window shows, how often Home was loaded or how many
 * plan requests reached the fake backend. The view's running key names the state, business, day
 * range and section of its current run, and a new run is expected only when that key moves.
 * Deferred work needs the event loop, so many steps drain events before they check.
 * WindowActivation, which decides when a focus change counts as coming back to the application, is
 * also tested alone with plain widgets.
 */
#include "shell/ui/AppShellView.h"

#include "kit/ui/NoticeCard.h"
#include "shell/ui/SectionView.h"
#include "shell/ui/ShellViewFixture.h"
#include "shell/ui/WindowActivation.h"
#include "support/RunTask.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace std::chrono_literals;
using State = AccountSessionState;

namespace {

class AppShellViewTest : public test::ShellViewFixture
{
protected:
    // Shows the window and drains events before returning it, so the work that showing sets off is
    // done and a test can check counts right away. Sign the account in beforehand if the first run
    // should be a signed-in one.
    std::unique_ptr<AppShellView> window()
    {
        auto view = std::make_unique<AppShellView>(shell);
        view->resize(1180, 720);
        view->show();
        test::drainEvents();
        return view;
    }

    // Null when the current screen is some other kind of widget, which the section test relies on.
    SectionView *frame(const AppShellView &view) const { return qobject_cast<SectionView *>(view.screen()); }

    // Counts the plan requests made since the fixture was built, not since the last call, so the
    // expected values in a test add up. Each comparison contributes 0 or 1.
    int planReads() const
    {
        int count = 0;
        for (const auto &request : account.backend.requests)
            count += request.path == PlanSummary::readPath;
        return count;
    }
};

} // namespace

TEST_F(AppShellViewTest, TheWindowShowsTheFrameAndTheGateForEveryAccountState)
{
    struct Case
    {
        const char *name;
        State state;
        bool user;
        QList<Brand> brands;
        // Unset means that the notice card must be hidden.
        std::optional<QString> notice;
        // Unset means only that the button's text is not compared; it does not demand that the
        // button is absent.
        std::optional<QString> button;
    };
    const Case cases[] = {
        {"restoring", State::restoring, false, {}, u"Restoring your session"_s, std::nullopt},
        {"unavailable", State::unavailable, false, {}, u"Can't reach Kivo Ads"_s, u"Try again"_s},
        {"signed-out", State::signedOut, false, {}, u"Sign in to Kivo Ads"_s, u"Sign in"_s},
        {"no-business", State::signedIn, true, {}, u"Add your first business"_s, std::nullopt},
        {"signed-in", State::signedIn, true, {test::shopOne, test::shopTwo}, std::nullopt, std::nullopt},
    };
    // One window goes through all five states in turn, so the single home load expected at the end
    // is the total for the whole sequence.
    auto view = window();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A signed-in user without brands still gets a notice, so both the state and the brand
        // list decide whether the gate is open.
        account.set(c.state, c.user, c.brands);
        test::drainEvents();
        SectionView *shown = frame(*view);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->notice()->isVisibleTo(view.get()), c.notice.has_value());
        if (c.notice) {
            EXPECT_EQ(shown->notice()->titleLabel()->text(), *c.notice);
        }
        if (c.button) {
            EXPECT_EQ(shown->notice()->actionButton()->text(), *c.button);
        }
        screenshot(*view, u"shell-"_s + QString::fromLatin1(c.name));
    }
    // Signed in, Home loaded and its age is shown.
    EXPECT_EQ(homeLoads, 1);
    EXPECT_TRUE(shell.plan());
}

TEST_F(AppShellViewTest, EveryNewReloadKeyStartsARunAndTheSameKeyDoesNot)
{
    account.signIn({test::shopOne, test::shopTwo});
    auto view = window();
    // The key's parts are state, business, days and section, joined by bars. Each step below moves
    // one or more of them and leaves the others as they were.
    EXPECT_EQ(view->runningKey(), u"signedIn|b1|7|home"_s);
    EXPECT_EQ(homeLoads, 1);
    EXPECT_EQ(planReads(), 1);

    // Redrawing without a new key starts nothing.
    shell.setShowingSwitcher(true);
    // The signal is sent by hand although nothing in the account differs, so the view updates with
    // the key it already has.
    Q_EMIT account.changed();
    EXPECT_EQ(planReads(), 1);

    shell.setSection(ShellSection::openIn);
    EXPECT_EQ(view->runningKey(), u"signedIn|b1|7|openIn"_s);
    // A change of section alone is enough for a second plan read, although the business is the
    // same.
    EXPECT_EQ(planReads(), 2);
    shell.selectBusiness(u"b2"_s);
    EXPECT_EQ(view->runningKey(), u"signedIn|b2|7|openIn"_s);
    shell.setDays(30);
    // A restore of the signed-in user keeps the key; a sign-out moves it and clears.
    account.set(State::restoring, true, {test::shopOne, test::shopTwo});
    // The state part still reads signedIn while the account is restoring, because the user is
    // known. The plan therefore stays in place and is not cleared during the check.
    EXPECT_EQ(view->runningKey(), u"signedIn|b2|30|openIn"_s);
    EXPECT_TRUE(shell.plan());
    account.set(State::signedOut, false, {});
    // With no business the second part is a dash, while days and section survive the sign-out.
    EXPECT_EQ(view->runningKey(), u"signedOut|-|30|openIn"_s);
    EXPECT_EQ(shell.plan(), std::nullopt);
}

TEST_F(AppShellViewTest, ShowingTheWindowAgainRunsOnlyAKeyThatMovedWhileItWasAway)
{
    account.signIn({test::shopOne, test::shopTwo});
    auto view = window();
    ASSERT_EQ(planReads(), 1);

    // Closed and opened again from the tray: the same key, no new run.
    view->hide();
    // Showing alone must not count as a change: the key is still the one that ran before hiding.
    view->show();
    test::drainEvents();
    EXPECT_EQ(planReads(), 1);

    view->hide();
    // The key moves while the window is hidden. No request may go out yet; the run is made up for
    // when the window is shown, which brings the count from 1 to 2.
    shell.selectBusiness(u"b2"_s);
    EXPECT_EQ(planReads(), 1);
    view->show();
    test::drainEvents();
    EXPECT_EQ(view->runningKey(), u"signedIn|b2|7|home"_s);
    EXPECT_EQ(planReads(), 2);
}

TEST_F(AppShellViewTest, TheScreenFollowsTheSection)
{
    account.signIn({test::shopOne});
    auto view = window();
    // Gives one section its own widget, so the loop below meets both a registered screen and the
    // sections that have none registered here.
    view->setScreen(ShellSection::sales, [](SectionHost &) { return new QLabel(u"Sales screen"_s); });
    for (const auto section : allShellSections) {
        // A guarded pointer, since changing the section may delete the old screen; it then reads
        // as null and the visibility check is skipped.
        const QPointer<QWidget> before = view->screen();
        shell.setSection(section);
        QWidget *screen = view->screen();
        ASSERT_TRUE(screen);
        // Until it is deleted, the screen left behind must not squeeze the new one.
        if (before && before != screen) {
            EXPECT_FALSE(before->isVisibleTo(view.get())) << sectionID(section).toStdString();
        }
        if (section == ShellSection::sales) {
            EXPECT_TRUE(qobject_cast<QLabel *>(screen));
        } else {
            // Apart from sales, the sections show the common SectionView, except openIn, whose
            // screen is of another type. The test compares two booleans, so it fails in either
            // direction.
            EXPECT_EQ(frame(*view) != nullptr, section != ShellSection::openIn) << sectionID(section).toStdString();
        }
    }
}

TEST_F(AppShellViewTest, ActivationReloadsOnlyDataOlderThan300Seconds)
{
    account.signIn({test::shopOne});
    auto view = window();
    ASSERT_EQ(homeLoads, 1);
    auto *activation = view->findChild<WindowActivation *>();
    ASSERT_TRUE(activation);
    // Plays the focus leaving the application and coming back to this window, the pair of moves
    // that counts as an activation.
    const auto activate = [&] {
        activation->focusMoved(nullptr);
        activation->focusMoved(view->windowHandle());
        test::drainEvents();
    };

    // Exactly 300 seconds is not yet too old, so the count stays at 1. One more second makes the
    // data 301 seconds old and the next activation reloads.
    clock.advance(300s);
    activate();
    EXPECT_EQ(homeLoads, 1);
    clock.advance(1s);
    activate();
    EXPECT_EQ(homeLoads, 2);
}

// Every text a window shows a person or a screen reader: labels, buttons, tips, names.
QStringList shownTexts(const QWidget &window)
{
    QStringList texts;
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    // findChildren returns descendants only, so the window is added by hand to have its own title
    // and tips included.
    widgets.prepend(const_cast<QWidget *>(&window));
    for (const QWidget *widget : widgets) {
        // Hidden children are skipped because nobody sees their text. The window itself is exempt,
        // so its texts count even when it is not shown.
        if (!widget->isVisibleTo(&window) && widget != &window)
            continue;
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription()
              << widget->windowTitle();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
    }
    // A null string compares equal to an empty one in Qt, so this removes both and leaves only
    // real text.
    texts.removeAll(QString());
    return texts;
}

TEST_F(AppShellViewTest, NoTextNamesAnotherPlatform)
{
    // The word boundaries let ordinary words through: "mac" and "macOS" match, "machine" does not.
    // Case is ignored, so a lone "dock" in any spelling is caught too.
    const QRegularExpression foreign(
        uR"(\bmac(os)?\b|System Settings|System Preferences|\bDock\b|\bFinder\b|\x{2318}|Cmd-)"_s,
        QRegularExpression::CaseInsensitiveOption);
    auto view = window();
    const auto check = [&](const QWidget &shown, const char *state) {
        for (const QString &text : shownTexts(shown))
            EXPECT_FALSE(foreign.match(text).hasMatch()) << state << ": " << text.toStdString();
    };
    // Walks through all the sections for the account state set just before, since both the gate's
    // notices and the section's own texts change with them. The state name goes into the failure
    // message.
    const auto everySection = [&](const char *state) {
        for (const auto section : allShellSections) {
            shell.setSection(section);
            test::drainEvents();
            check(*view, state);
        }
    };
    account.set(State::signedOut, false, {});
    everySection("signed out");
    account.set(State::unavailable, false, {});
    everySection("unreachable");
    account.signIn({});
    everySection("no business");
    account.signIn({test::shopOne});
    everySection("signed in");

    workspace.setShowingSettings(true);
    test::drainEvents();
    ASSERT_TRUE(view->settingsSheet());
    check(*view->settingsSheet(), "settings");
}

TEST(WindowActivationTest, OnlyFocusComingFromOutsideTheApplicationActivates)
{
    QWidget window;
    window.show();
    QWidget other;
    other.show();
    // A child of the window but a top-level window of its own, with its own window handle, which
    // is what the focus moves below need.
    QWidget dialog(&window, Qt::Dialog);
    dialog.show();
    WindowActivation activation(&window);
    int count = 0;
    QObject::connect(&activation, &WindowActivation::activated, [&] { ++count; });

    // A null window stands for the focus being outside the application. Only a move that follows
    // it can count as an activation.
    activation.focusMoved(nullptr);
    activation.focusMoved(window.windowHandle());
    EXPECT_EQ(count, 1);
    // From one of our windows to another is no activation.
    activation.focusMoved(other.windowHandle());
    activation.focusMoved(window.windowHandle());
    EXPECT_EQ(count, 1);
    // Focus returning to a dialog of the window is.
    activation.focusMoved(nullptr);
    activation.focusMoved(dialog.windowHandle());
    EXPECT_EQ(count, 2);
    // Another window of ours gaining focus from outside is not the desktop window's.
    activation.focusMoved(nullptr);
    activation.focusMoved(other.windowHandle());
    EXPECT_EQ(count, 2);
}

TEST_F(AppShellViewTest, TheWorkspacesFailureShowsInAnAlertUntilDismissed)
{
    auto view = window();
    EXPECT_FALSE(view->errorAlert());
    // The alert must exist as soon as the error is set: no events are drained before it is looked
    // up.
    workspace.setError(u"The settings file could not be saved."_s);
    QMessageBox *alert = view->errorAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), u"Kivo Ads"_s);
    EXPECT_EQ(alert->text(), u"The settings file could not be saved."_s);
    // Plain text keeps markup characters in an error message from being interpreted as formatting.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    screenshot(*alert, u"shell-error-alert"_s);
    // Dismissing also clears the workspace's error, which is checked only after the events have
    // been drained.
    alert->button(QMessageBox::Ok)->click();
    test::drainEvents();
    EXPECT_EQ(workspace.error(), std::nullopt);

    workspace.setError(u"Again."_s);
    ASSERT_TRUE(view->errorAlert());
    EXPECT_EQ(view->errorAlert()->text(), u"Again."_s);
    // Closing the alert without pressing OK must clear the error just the same.
    view->errorAlert()->reject();
    test::drainEvents();
    EXPECT_EQ(workspace.error(), std::nullopt);
}
