/*
 * Builds section frames over the faked shell of ShellViewFixture and checks what they show as the
 * account, the section, the period and the age of the data change. The tests push state into the
 * fakes and then read the frame's own widgets, or they click its buttons and read the counters and
 * lists that the fakes keep. Account changes and the fake clock's steps are checked straight after
 * the call, while reloads and layout need runTask or drainEvents first. The frame gets a builder
 * for its content rather than the content itself, so the number of builds can be checked too.
 */
#include "shell/ui/SectionView.h"

#include "kit/ui/JumpButton.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/RangePicker.h"
#include "kit/ui/ScreenHeader.h"
#include "kit/ui/UpdatedLabel.h"
#include "platform/Preferences.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/RunTask.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using State = AccountSessionState;

namespace {

// Each test makes its own frame, so state is arranged either before frame() for the opening look
// or after it for a live change.
class SectionViewTest : public test::ShellViewFixture
{
protected:
    // A frame whose content is one label, built at most once.
    std::unique_ptr<SectionView> frame(bool bottomAnchored = false)
    {
        // The builder captures this and counts its runs, which ties the view to the fixture: the
        // view must not outlive it.
        auto view = std::make_unique<SectionView>(
            shell,
            [this] {
                ++builds;
                return new QLabel(u"Screen content"_s);
            },
            bottomAnchored);
        view->resize(900, 600);
        view->show();
        return view;
    }

    // isVisibleTo asks whether the notice would show if the view did, so the answer doesn't depend
    // on the desktop having put the window on screen.
    bool noticeShown(const SectionView &view) const { return view.notice()->isVisibleTo(&view); }

    int builds = 0;
};

} // namespace

TEST_F(SectionViewTest, TheGateShowsANoticeForEachStateWithoutAUserOrABusiness)
{
    // One row of the gate. A button of nullopt means the action button must be hidden, not merely
    // empty.
    struct Case
    {
        const char *name;
        State state;
        bool user;
        QList<Brand> brands;
        QString title;
        std::optional<QString> button;
    };
    // The host is taken from the same setting that the button reads from, so a changed website
    // address doesn't break the expected text.
    const QString host = Preferences::websiteURL().host();
    const Case cases[] = {
        {"restoring", State::restoring, false, {}, u"Restoring your session"_s, std::nullopt},
        {"unavailable", State::unavailable, false, {}, u"Can't reach Kivo Ads"_s, u"Try again"_s},
        {"signed out", State::signedOut, false, {}, u"Sign in to Kivo Ads"_s, u"Sign in"_s},
        {"no business", State::signedIn, true, {}, u"Add your first business"_s, u"Open "_s + host},
    };
    // One view goes through all the rows, so each state must also clear away what the row before
    // it showed, such as the button that restoring lacks and unavailable has.
    auto view = frame();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        account.set(c.state, c.user, c.brands);
        ASSERT_TRUE(noticeShown(*view));
        EXPECT_EQ(view->notice()->titleLabel()->text(), c.title);
        EXPECT_EQ(view->notice()->actionButton()->isVisibleTo(view.get()), c.button.has_value());
        if (c.button) {
            EXPECT_EQ(view->notice()->actionButton()->text(), *c.button);
        }
        // The builder must not have run yet: content stays unbuilt for as long as the gate is
        // closed.
        EXPECT_EQ(builds, 0);
    }
}

TEST_F(SectionViewTest, TheNoticeButtonsRestoreSignInAndOpenTheWebsite)
{
    auto view = frame();
    account.set(State::unavailable, false, {});
    EXPECT_EQ(view->notice()->messageLabel()->text(), account.statusDetail());
    // The click reaches the account before it returns, so the counter and the new notice are read
    // without draining events.
    view->notice()->actionButton()->click();
    EXPECT_EQ(account.restores, 1);
    // The restore passes through restoring, which replaces the notice.
    EXPECT_EQ(view->notice()->titleLabel()->text(), u"Restoring your session"_s);

    account.set(State::signedOut, false, {});
    view->notice()->actionButton()->click();
    // Signing in takes two steps, preparing the account and having the workspace show it, and each
    // must happen once.
    EXPECT_EQ(account.prepared, 1);
    EXPECT_EQ(workspace.accountShown, 1);

    // Signed in with an empty business list is the "no business" state, where the same button now
    // opens the website.
    account.signIn({});
    view->notice()->actionButton()->click();
    EXPECT_EQ(opener.opened, QList<QUrl>{Preferences::websiteURL()});
}

TEST_F(SectionViewTest, AKnownUserSeesTheContentEvenWhileTheSessionIsRestored)
{
    auto view = frame();
    // The user and the business stay the same and just the state changes. Restoring and
    // unavailable showed a notice without a user; with one they must leave the content in place.
    for (const auto state : {State::signedIn, State::restoring, State::unavailable}) {
        account.set(state, true, {test::shopOne});
        EXPECT_FALSE(noticeShown(*view));
        ASSERT_TRUE(view->content());
        EXPECT_TRUE(view->content()->isVisibleTo(view.get()));
    }
    // Signing out hides the content but keeps the widget, which is why content() can still be
    // dereferenced and the build count is still 1 after the next sign-in.
    account.set(State::signedOut, false, {});
    EXPECT_TRUE(noticeShown(*view));
    EXPECT_FALSE(view->content()->isVisibleTo(view.get()));
    account.signIn({test::shopOne});
    EXPECT_EQ(builds, 1);
}

TEST_F(SectionViewTest, TheHeaderNamesTheSectionAndOffersThePeriodOnlyWhereItCounts)
{
    account.signIn({test::shopOne});
    auto view = frame();
    // Walking through all sections compares the picker with sectionFollowsPeriod, so a new section
    // in the list is covered without a change here.
    for (const auto section : allShellSections) {
        shell.setSection(section);
        EXPECT_EQ(view->header()->title(), sectionTitle(section));
        EXPECT_EQ(view->rangePicker()->isVisibleTo(view.get()), sectionFollowsPeriod(section))
            << sectionID(section).toStdString();
    }
    shell.setSection(ShellSection::home);
    // Index 2 is the third segment, which stands for 30 days. The shell, the picker and one save
    // in the workspace must all follow from the one click.
    view->rangePicker()->segments().at(2)->click();
    EXPECT_EQ(shell.days(), 30);
    EXPECT_EQ(view->rangePicker()->days(), 30);
    EXPECT_EQ(workspace.reportPeriodSaves, 1);

    view->jumpButton()->click();
    EXPECT_TRUE(shell.showingSwitcher());
}

TEST_F(SectionViewTest, RefreshReloadsWithForceAndTheFreshnessFollowsTheStore)
{
    account.signIn({test::shopOne});
    auto view = frame();
    // The frame is told which store to follow before the first load, so the label has to pick up
    // the load's result by itself.
    view->follow(*shell.screenStore(ShellSection::home));
    test::runTask(shell.reload(false));
    ASSERT_EQ(homeLoads, 1);
    EXPECT_EQ(view->updatedLabel()->text(), u"Updated just now"_s);

    // Fresh data is read again: Refresh forces the reload.
    view->refreshButton()->click();
    // The click merely starts the reload; the count can be trusted once the pending events have
    // run.
    test::drainEvents();
    EXPECT_EQ(homeLoads, 2);
    EXPECT_EQ(view->refreshButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(view->refreshButton()->toolTip(), u"Refresh (Ctrl+R)"_s);
}

TEST_F(SectionViewTest, TheFreshnessAgesWithTheClockAndMovesNothingBesideIt)
{
    account.signIn({test::shopOne});
    auto view = frame();
    const ScreenStoreBase &store = *shell.screenStore(ShellSection::home);
    view->follow(store);
    test::runTask(shell.reload(false));
    ASSERT_EQ(homeLoads, 1);
    ASSERT_TRUE(store.updatedAt());
    // A copy of the time, so the sums below keep their base even if the store loads again.
    const QDateTime updated = *store.updatedAt();
    EXPECT_EQ(view->updatedLabel()->text(), u"Updated just now"_s);
    // The requests so far are kept to show that ageing the label sends none.
    const QStringList requests = account.backend.paths();

    clock.advance(std::chrono::minutes(2));
    // The expected words come from the label's own function with an age of 120 seconds. The next
    // check makes sure that the text did move on from "just now".
    EXPECT_EQ(view->updatedLabel()->text(), u"Updated "_s + UpdatedLabel::relative(updated, updated.addSecs(120)));
    EXPECT_NE(view->updatedLabel()->text(), u"Updated just now"_s);
    EXPECT_EQ(homeLoads, 1);
    EXPECT_EQ(account.backend.paths(), requests) << "the age alone changes";

    test::drainEvents();
    // Positions are mapped into the frame's coordinates, so a shift of a parent widget shows up as
    // well as one of the control itself.
    const auto places = [&view] {
        QList<QPoint> points;
        for (QWidget *control :
             {static_cast<QWidget *>(view->rangePicker()), static_cast<QWidget *>(view->refreshButton()),
              static_cast<QWidget *>(view->jumpButton())})
            points.append(control->mapTo(view.get(), QPoint()));
        return points;
    };
    // The texts that follow differ in length from this one. If the label's width pushed on its
    // neighbours, these points would change.
    const QList<QPoint> aged = places();
    view->setFreshness(updated, true);
    test::drainEvents();
    EXPECT_EQ(view->updatedLabel()->text(), u"Updating…"_s);
    EXPECT_EQ(places(), aged);
    // The clock has moved two minutes, so a time of updated plus 120 seconds has no age and reads
    // "just now" again.
    view->setFreshness(updated.addSecs(120), false);
    test::drainEvents();
    EXPECT_EQ(view->updatedLabel()->text(), u"Updated just now"_s);
    EXPECT_EQ(places(), aged);
}

TEST_F(SectionViewTest, ABottomAnchoredFrameOpensAtTheEndOfItsContent)
{
    account.signIn({test::shopOne});
    auto tall = std::make_unique<SectionView>(
        shell,
        [] {
            auto *label = new QLabel;
            // A 2000 pixel label in a 400 pixel frame leaves plenty to scroll.
            label->setMinimumHeight(2000);
            return label;
        },
        true);
    tall->resize(600, 400);
    tall->show();
    test::drainEvents();
    QScrollBar *bar = tall->scrollArea()->verticalScrollBar();
    // Without a scroll range, value and maximum would both be 0 and the next check would pass
    // without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}
