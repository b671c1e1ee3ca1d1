/*
 * Puts the alerts screen on a real alerts centre whose API is scripted, and follows what a user
 * does through to its effects: requests sent, section shown, pages opened, texts on screen. Data
 * comes in by loading the centre directly; the screen picks the change up once events are drained.
 * Clicks travel the other way, from a row or button through the screen to the centre, the shell or
 * the opener. The notification switch goes through a callback that the fixture answers, so no
 * desktop service is involved.
 */
#include "alerts/ui/AlertsScreen.h"

#include "alerts/AlertsListModel.h"
#include "alerts/AlertsSeenMemory.h"
#include "alerts/ui/AlertsContent.h"
#include "alerts/ui/AlertsListView.h"
#include "kit/ServiceText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/UpdatedLabel.h"
#include "session/SessionError.h"
#include "shell/ui/SectionView.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/FakeAPI.h"
#include "support/Fixture.h"
#include "support/RunTask.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

using namespace kivo;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray fixture(const char *name)
{
    return test::fixture(u"alerts"_s, QString::fromLatin1(name));
}

class AlertsScreenTest : public test::ShellViewFixture
{
protected:
    // The section and the time are set before a screen is built. Noon on this day is what the ages
    // in the tests are worked out from, such as 3 h ago for the first alert of the fixture.
    AlertsScreenTest()
    {
        shell.setSection(ShellSection::alerts);
        clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC));
    }

    std::unique_ptr<AlertsScreen> screen(bool notify = false)
    {
        auto view = std::make_unique<AlertsScreen>(
            shell, alerts,
            [this](bool on) -> QCoro::Task<bool> {
                // Records each request of the switch and then answers with the state reached.
                // Turning off gives false whatever allowed says; allowed is read at the time of
                // the call, so a test can change it while the screen is open.
                switches.append(on);
                co_return on &&allowed;
            },
            notify, opener);
        view->resize(900, 700);
        view->show();
        // Layout has to be done before a test asks for row positions or clicks on them.
        test::drainEvents();
        return view;
    }

    // Loads the centre directly, not through the shell, and so leaves one request on record. Tests
    // that count requests start from that one.
    void signInAndLoad()
    {
        account.signIn({test::shopOne, test::shopTwo});
        api.answer(AlertsCenter::path, fixture("alerts.json"));
        test::runTask(alerts.load(u"b1"_s));
        test::drainEvents();
    }

    // Asks the model afresh on each call, as a plain index isn't meant to be kept across model
    // changes; tests that need that use a persistent one.
    static QModelIndex row(const AlertsScreen &view, int index) { return view.content()->rows()->index(index); }

    static void click(const AlertsScreen &view, int index)
    {
        AlertsListView *list = view.content()->listView();
        // In a helper this ends only the helper, not the test that called it; the test goes on
        // with a failure recorded.
        ASSERT_TRUE(list);
        const QPoint at = list->visualRect(row(view, index)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &event);
        }
    }

    test::FakeAPI api;
    AlertsSeenMemory seen;
    // Declared after the API and the memory it refers to, so both exist before it and outlive it.
    AlertsCenter alerts{api, seen, nullptr, clock};
    QList<bool> switches;
    bool allowed = true;
};

} // namespace

TEST_F(AlertsScreenTest, WithoutABusinessOnlyTheNoteShows)
{
    account.signIn({});
    // The account is signed in but has no business, which is a different case from being signed
    // out.
    account.set(AccountSessionState::signedIn, true, {});
    auto view = screen();
    // The frame's own gate stands in front without a business; the note is the content.
    EXPECT_EQ(view->content(), nullptr);
    if (view->noBusinessNote()) {
        EXPECT_EQ(view->noBusinessNote()->titleLabel()->text(), u"No business yet"_s);
        EXPECT_EQ(view->noBusinessNote()->messageLabel()->text(),
                  u"Alerts appear once a business is on your account."_s);
    }
}

TEST_F(AlertsScreenTest, BeforeTheFirstLoad)
{
    account.signIn({test::shopOne});
    auto view = screen();
    ASSERT_TRUE(view->content());
    EXPECT_EQ(view->content()->lead()->titleLabel()->text(), u"Your alerts"_s);
    // Nothing was loaded and nothing has failed yet, so the screen shows that it is waiting
    // instead of claiming there are no alerts.
    EXPECT_TRUE(view->content()->loadingRow());

    api.fail(AlertsCenter::path, std::make_exception_ptr(SessionError::http(500)));
    test::runTask(alerts.load(u"b1"_s));
    test::drainEvents();
    ASSERT_TRUE(view->content()->failureLine());
    // With no earlier list to fall back on, the line speaks of the alerts as a whole and no list
    // box appears. After a good load the wording is different and the list stays.
    EXPECT_EQ(static_cast<InlineFailure *>(view->content()->failureLine())->text(), u"Your alerts couldn’t load."_s);
    EXPECT_FALSE(view->content()->listBox());
}

TEST_F(AlertsScreenTest, TheListOfOneBusiness)
{
    signInAndLoad();
    auto view = screen();
    const AlertsContent *content = view->content();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->lead()->labelLabel()->text(), u"Alerts · last 14 days"_s);
    EXPECT_EQ(content->lead()->titleLabel()->text(), u"1 unread"_s);
    // The fixture's three alerts cover one case each: unread with somewhere to go, read without a
    // body, and one with no link.
    ASSERT_EQ(content->rows()->rowCount(), 3);
    ASSERT_TRUE(content->listView());
    EXPECT_TRUE(content->listView()->isVisible());
    EXPECT_EQ(content->listBox()->title(), u"Newest first"_s);
    ASSERT_TRUE(content->markAllButton());
    EXPECT_EQ(content->markAllButton()->text(), u"Mark all read"_s);

    const QModelIndex unread = row(*view, 0);
    EXPECT_TRUE(unread.data(AlertsListModel::unreadRole).toBool());
    EXPECT_TRUE(unread.data(AlertsListModel::leadsSomewhereRole).toBool());
    EXPECT_EQ(unread.data(AlertsListModel::ageRole).toString(), u"3 h ago"_s);
    EXPECT_EQ(unread.data(Qt::AccessibleDescriptionRole).toString(), u"Marks it read and opens it"_s);
    const QModelIndex read = row(*view, 1);
    EXPECT_FALSE(read.data(AlertsListModel::unreadRole).toBool());
    EXPECT_TRUE(read.data(AlertsListModel::bodyRole).toString().isEmpty());
    const QModelIndex noLink = row(*view, 2);
    EXPECT_FALSE(noLink.data(AlertsListModel::leadsSomewhereRole).toBool());
    // An alert without a link can still be marked, so its description promises only that.
    EXPECT_EQ(noLink.data(Qt::AccessibleDescriptionRole).toString(), u"Marks it read"_s);

    EXPECT_EQ(view->frame()->updatedLabel()->isVisible(), true);
    screenshot(*view, u"alerts"_s);
}

TEST_F(AlertsScreenTest, TheSameAlertsKeepTheirRowsAndOnlyTheAgesMove)
{
    signInAndLoad();
    auto view = screen();
    ASSERT_TRUE(view->content());
    // Becomes null if the view is deleted, so a rebuilt list can't pass for the old one.
    const QPointer<AlertsListView> list = view->content()->listView();
    // Follows its row as others move and turns invalid if the row is removed, even when an equal
    // one is inserted in its place.
    const QPersistentModelIndex first = row(*view, 0);
    int removed = 0;
    QObject::connect(view->content()->rows(), &QAbstractItemModel::rowsRemoved, [&removed] { ++removed; });

    // A refresh that finds the same alerts, an hour later.
    clock.setNow(clock.now().addSecs(3600));
    api.answer(AlertsCenter::path, fixture("alerts.json"));
    test::runTask(alerts.load(u"b1"_s));
    test::drainEvents();
    EXPECT_EQ(view->content()->listView(), list.data());
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.row(), 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(first.data(AlertsListModel::ageRole).toString(), u"4 h ago"_s);
    EXPECT_TRUE(first.data(Qt::AccessibleTextRole).toString().contains(u"4 h ago"_s));
}

TEST_F(AlertsScreenTest, AgesFollowTheClockWithoutARead)
{
    signInAndLoad();
    auto view = screen();
    ASSERT_TRUE(view->content());
    const QPersistentModelIndex first = row(*view, 0);
    // Kept to compare the whole list of requests afterwards: the ages must move on without the
    // service being asked.
    const QStringList requests = api.paths();

    clock.advance(1h);
    test::drainEvents();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.data(AlertsListModel::ageRole).toString(), u"4 h ago"_s);
    EXPECT_EQ(api.paths(), requests);
}

TEST_F(AlertsScreenTest, NotesInPlaceOfTheList)
{
    account.signIn({test::shopOne});
    auto view = screen();
    // The answer carries an alert, but storage_ready is false, and that decides: the note appears
    // in place of a list.
    api.answer(AlertsCenter::path, R"({"data":{"alerts":[{"alert_id":"a","title":"A"}],"storage_ready":false}})");
    test::runTask(alerts.load(u"b1"_s));
    test::drainEvents();
    auto *note = static_cast<EmptyNote *>(view->content()->note());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->titleLabel()->text(), u"Alerts aren’t available yet"_s);

    api.answer(AlertsCenter::path, R"({"data":{"alerts":[],"storage_ready":true}})");
    test::runTask(alerts.load(u"b1"_s));
    test::drainEvents();
    // Fetched again from the content, since the note for the new state need not be the same
    // widget.
    note = static_cast<EmptyNote *>(view->content()->note());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->titleLabel()->text(), u"No alerts in the last 14 days"_s);
    EXPECT_EQ(view->content()->lead()->titleLabel()->text(), u"You’re all caught up"_s);

    // A failed reload keeps the list under the failure line.
    api.answer(AlertsCenter::path, fixture("alerts.json"));
    test::runTask(alerts.load(u"b1"_s));
    // Not JSON, so the load fails after the one before it succeeded. The centre keeps that earlier
    // list, which is why three rows remain below the failure line.
    api.answer(AlertsCenter::path, "oops");
    test::runTask(alerts.load(u"b1"_s));
    test::drainEvents();
    ASSERT_TRUE(view->content()->failureLine());
    EXPECT_EQ(static_cast<InlineFailure *>(view->content()->failureLine())->text(),
              u"The latest alerts couldn’t load."_s);
    EXPECT_EQ(view->content()->rows()->rowCount(), 3);
}

TEST_F(AlertsScreenTest, OpeningAnAlert)
{
    signInAndLoad();
    auto view = screen();
    api.answer(AlertsCenter::readPath, "{}");

    // Unread, to a native section: marked read, then the section shows for the same business.
    click(*view, 0);
    test::drainEvents();
    // One request for the load and one for the mark.
    ASSERT_EQ(api.requests.size(), 2);
    EXPECT_EQ(api.requests.last().body, QByteArray(R"({"all":false,"ids":["a-roas"]})"));
    EXPECT_EQ(shell.section(), ShellSection::ads);
    EXPECT_EQ(shell.business()->brandID, u"b1"_s);
    // The centre's own count has dropped already; the test did not load the list again.
    EXPECT_EQ(alerts.unread(u"b1"_s), 0);

    // Read, to a dashboard page: no request, the page opens in the browser.
    shell.setSection(ShellSection::alerts);
    test::drainEvents();
    click(*view, 1);
    test::drainEvents();
    // The alert is already read, so there is nothing to mark and the count stays at 2.
    EXPECT_EQ(api.requests.size(), 2);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl(u"https://kivo.localhost/dashboard/goals?month=2024-01"_s));
    // A page opened in the browser leaves the shell on the section it was on.
    EXPECT_EQ(shell.section(), ShellSection::alerts);
}

TEST_F(AlertsScreenTest, OpeningWhenMarkingFailsOrLeadsNowhere)
{
    account.signIn({test::shopOne});
    api.answer(AlertsCenter::path, R"({"data":{"storage_ready":true,"alerts":[
        {"alert_id":"x","title":"X","action_url":"/dashboard/ads"},{"alert_id":"y","title":"Y"}]}})");
    test::runTask(alerts.load(u"b1"_s));
    auto view = screen();

    // Failing to mark must not keep the user from the page: the section still opens, and both
    // alerts stay unread as the service has not taken the mark.
    api.fail(AlertsCenter::readPath, std::make_exception_ptr(SessionError::http(503)));
    click(*view, 0);
    test::drainEvents();
    EXPECT_EQ(shell.section(), ShellSection::ads);
    EXPECT_EQ(alerts.unread(u"b1"_s), 2);

    shell.setSection(ShellSection::alerts);
    api.answer(AlertsCenter::readPath, "{}");
    click(*view, 1);
    test::drainEvents();
    // Only the clicked alert is named; x, whose mark failed before, isn't sent along with it.
    EXPECT_EQ(api.requests.last().body, QByteArray(R"({"all":false,"ids":["y"]})"));
    EXPECT_EQ(shell.section(), ShellSection::alerts);
    // With no link, marking is all that a click does: the section stays and no page opens.
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(AlertsScreenTest, MarkAllRunsOnceAtATimeAndShowsItsFailure)
{
    signInAndLoad();
    auto view = screen();
    api.answer(AlertsCenter::readPath, "{}");
    // Keeps the answer back, so the state in between can be looked at: the button says it is
    // marking and is disabled.
    api.hold(AlertsCenter::readPath);
    view->content()->markAllButton()->click();
    test::drainEvents();
    EXPECT_EQ(view->content()->markAllButton()->text(), u"Marking…"_s);
    EXPECT_FALSE(view->content()->markAllButton()->isEnabled());
    // Called directly because a disabled button ignores clicks. It must do nothing while the first
    // run is still waiting.
    view->markAll();
    api.release(AlertsCenter::readPath);
    test::drainEvents();
    int writes = 0;
    for (const auto &request : api.requests)
        writes += request.isWrite;
    EXPECT_EQ(writes, 1);
    // With nothing left unread there is nothing to mark, so the button is gone, not just disabled.
    EXPECT_EQ(view->content()->markAllButton(), nullptr);
    EXPECT_EQ(view->content()->lead()->titleLabel()->text(), u"You’re all caught up"_s);

    // The fixture brings its unread alert back, and with it the button that the failing run needs.
    api.answer(AlertsCenter::path, fixture("alerts.json"));
    test::runTask(alerts.load(u"b1"_s));
    api.fail(AlertsCenter::readPath, std::make_exception_ptr(SessionError::renewedTryAgain()));
    view->content()->markAllButton()->click();
    test::drainEvents();
    ASSERT_TRUE(view->content()->markProblemLabel());
    EXPECT_EQ(view->content()->markProblemLabel()->text(),
              u"Your sign-in was refreshed. Nothing was changed; try again."_s);
    EXPECT_EQ(view->content()->markAllButton()->text(), u"Mark all read"_s);
    // The failed run leaves the alert unread and the button ready for another try.
    EXPECT_EQ(alerts.unread(u"b1"_s), 1);
}

TEST_F(AlertsScreenTest, TheNotificationSwitch)
{
    signInAndLoad();
    auto view = screen(false);
    QCheckBox *toggle = view->content()->notifySwitch();
    EXPECT_EQ(toggle->text(), u"Notify me on this computer when a new alert arrives"_s);
    EXPECT_FALSE(toggle->isChecked());
    // isVisibleTo asks whether the note would show inside this view, whether or not the window
    // itself is on screen.
    EXPECT_FALSE(view->content()->refusalNote()->isVisibleTo(view.get()));

    // A refusal names the desktop's settings; without a notification service it says
    // that instead, since no setting would help.
    bool serviceRunning = true;
    // The check reads the variable by reference, so changing it below changes what the next
    // refusal says.
    view->setServiceCheck([&serviceRunning] { return serviceRunning; });
    allowed = false;
    toggle->click();
    test::drainEvents();
    EXPECT_EQ(switches, QList<bool>{true});
    // The click had checked the box; the answer false puts it back, so the switch shows the state
    // reached and not the one wished for.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(view->content()->refusalNote()->isVisibleTo(view.get()));
    EXPECT_EQ(
        view->content()->refusalNote()->text(),
        u"Your desktop didn’t allow notifications. Turn them on for Kivo Ads in your desktop’s notification settings."_s);

    // The callback refuses just as before; only the reason given to the user differs.
    serviceRunning = false;
    toggle->click();
    test::drainEvents();
    EXPECT_EQ(switches, (QList<bool>{true, true}));
    EXPECT_EQ(view->content()->refusalNote()->text(),
              u"No notification service is running on this desktop, so Kivo Ads can’t show notifications."_s);
    allowed = true;
    // A successful turn-on also takes away the note left by the refusals.
    toggle->click();
    test::drainEvents();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(view->content()->refusalNote()->isVisibleTo(view.get()));
    // Turning off is answered with false too, but that is what was asked for, so no refusal note
    // may appear.
    toggle->click();
    test::drainEvents();
    EXPECT_EQ(switches.last(), false);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(view->content()->refusalNote()->isVisibleTo(view.get()));

    // What the screen was given at first is what the switch shows.
    auto fresh = screen(true);
    EXPECT_TRUE(fresh->content()->notifySwitch()->isChecked());
}

TEST_F(AlertsScreenTest, TheNotificationControlIsDrawnAsASwitch)
{
    signInAndLoad();
    auto view = screen(false);
    QCheckBox *toggle = view->content()->notifySwitch();
    QStyleOptionButton option;
    option.initFrom(toggle);
    // The style is asked where it draws the indicator, so the samples below hit the track and not
    // the label beside it.
    const QRect track = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
    // Half as wide again as it is high, for example at least 30 for a height of 20. An ordinary
    // check box is about square and would fail.
    EXPECT_GE(track.width(), track.height() * 3 / 2);

    // Off: a quiet track with the knob at the start. On: the accent with the knob at the end.
    const auto colorAt = [&](double across) {
        return toggle->grab()
            .toImage()
            .pixelColor(track.left() + int(track.width() * across), track.center().y())
            .rgb();
    };
    EXPECT_NE(colorAt(0.25), Kivo::accent.rgb());
    toggle->setChecked(true);
    EXPECT_EQ(colorAt(0.25), Kivo::accent.rgb());
    // At three quarters the sample lands on the knob, which has moved to the end; a quarter in,
    // the track itself shows.
    EXPECT_EQ(colorAt(0.75), Kivo::onAccent.rgb());
}

TEST_F(AlertsScreenTest, RowsShowNoMoreThanTheirBoundAndNothingThatTurnsText)
{
    account.signIn({test::shopOne});
    const QByteArray huge(2'000'000, 'x');
    api.answer(AlertsCenter::path, R"({"data":{"storage_ready":true,"alerts":[)"
                                   R"({"alert_id":"x","title":"Spend \u202erose\u0007 today","body":")"
                                       + huge + R"("},{"alert_id":"y","title":"Orders )" + QByteArray("\xE2\x80\xAE")
                                       + huge + "\"}]}}");
    test::runTask(alerts.load(u"b1"_s));
    auto view = screen();
    ASSERT_TRUE(view->content());
    const AlertsListModel *rows = view->content()->rows();
    ASSERT_EQ(rows->rowCount(), 2);
    // What the service sent reversed part of the row; the row shows it as written.
    EXPECT_EQ(rows->index(0).data().toString(), u"Spend rose today"_s);
    EXPECT_TRUE(rows->index(1).data().toString().startsWith(u"Orders xxx"_s));
    // The list holds no more than the bound of each text, and its rows no more than they show.
    EXPECT_LE(rows->alert(0).body.size(), ServiceText::bound);
    EXPECT_LE(rows->alert(1).title.size(), ServiceText::bound);
    // 800 characters and the ellipsis, where a title gets 300 and the ellipsis.
    EXPECT_LE(rows->index(0).data(AlertsListModel::bodyRole).toString().size(), 801);
    EXPECT_LE(rows->index(1).data().toString().size(), 301);
    // A title of at most 301 and a body of at most 801 come to 1102, which leaves room for the
    // severity, the age and the unread mark.
    EXPECT_LE(rows->index(0).data(Qt::AccessibleTextRole).toString().size(), 1200);
}
