/*
 * Drives the connections screen through its store and the shell with canned backend answers, then
 * checks the texts, buttons and visibility a user would meet. A test sets an answer or a failure
 * for the platforms path and the readiness path, builds the screen, and calls reload(); the cards
 * are read only after that. The account with its fake backend, the clock and the link opener come
 * from the base fixture, so a test can change answers between loads, move time on, or see which
 * address a click opened. The loads counter tells a new read from a mere repaint.
 */
#include "alerts/ui/ConnectionsScreen.h"

#include "alerts/ui/ConnectionCardRow.h"
#include "alerts/ui/ConnectionsContent.h"
#include "kit/ButtonLook.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/StaleBanner.h"
#include "session/SessionError.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/Fixture.h"
#include "support/RunTask.h"

#include <QLabel>
#include <QPushButton>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray fixture(const char *name)
{
    return test::fixture(u"alerts"_s, QString::fromLatin1(name));
}

// The look is read back from the button's dynamic property. An unset property turns into an empty
// string, so such a button does not match. The pointer is not checked here, so the caller must
// know that the row has a button.
bool accented(const ExternalButton *button)
{
    return button->property("kivoButton").toString() == QLatin1String(ButtonLooks::name(ButtonStyle::inlineAccent));
}

class ConnectionsScreenTest : public test::ShellViewFixture
{
protected:
    ConnectionsScreenTest()
    {
        auto owned = std::make_unique<ScreenStore<ConnectionsScreenData>>(
            account.api(),
            [this](APIReading &api, QString brandID, int) -> QCoro::Task<ConnectionsScreenData> {
                // Counted before the fetch begins, so a load that fails counts as well; the retry
                // checks depend on that.
                ++loads;
                // The clock is read here, before the co_await. The captured this lives in the
                // lambda object and not in the coroutine's frame, so keep its uses ahead of the
                // first suspension.
                auto fetching = ConnectionsScreenData::fetch(api, brandID, clock.now());
                co_return co_await std::move(fetching);
            },
            clock);
        // The raw pointer must be taken before the move below, which leaves owned empty. From then
        // on the shell owns the store and this pointer only observes it.
        store = owned.get();
        shell.addScreenStore(ShellSection::connections, std::move(owned));
        shell.setSection(ShellSection::connections);
        // A fixed noon in UTC: ages such as "Updated 3 min ago" are worked out against this clock,
        // so moving the start time changes the expected texts.
        clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC));
        account.signIn({test::shopOne});
    }

    // The view is shown before anything is loaded. Each test holds it as a local, so it is
    // destroyed before the fixture's shell, store and opener, which it was built on.
    std::unique_ptr<ConnectionsScreen> screen()
    {
        auto view = std::make_unique<ConnectionsScreen>(shell, *store, opener);
        view->resize(900, 760);
        view->show();
        test::drainEvents();
        return view;
    }

    // Running the task finishes the load itself; draining the events afterwards lets queued
    // updates reach the widgets before a test reads them.
    void reload()
    {
        test::runTask(shell.reload(true));
        test::drainEvents();
    }

    ScreenStore<ConnectionsScreenData> *store = nullptr;
    int loads = 0;
};

} // namespace

TEST_F(ConnectionsScreenTest, NothingConnected)
{
    account.backend.answer(ConnectionsScreenData::platformsPath, R"({"data":[]})");
    account.backend.answer(ConnectionsScreenData::readinessPath, R"({"data":{"brand_id":"b1","sources":[]}})");
    auto view = screen();
    reload();
    ConnectionsContent *content = view->content();
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_TRUE(content);
    EXPECT_EQ(content->lead()->titleLabel()->text(), u"Connect your store and Meta Ads"_s);
    EXPECT_FALSE(content->partialNote()->isVisibleTo(view.get()));
    const auto rows = content->rows();
    ASSERT_EQ(rows.size(), 5);
    // Separators stand between neighbours only, so five rows have four.
    EXPECT_EQ(content->separators().size(), 4);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(rows[i]->actionButton());
        EXPECT_EQ(rows[i]->card().action->label, u"Connect"_s);
        // With nothing connected, only the first row's button is accented, so the screen has a
        // single primary action.
        EXPECT_EQ(accented(rows[i]->actionButton()), i == 0);
        // Rows 0 and 1 carry the "needed" label, matching the store and Meta Ads named in the
        // title; rows 2 to 4 must return null here.
        EXPECT_EQ(rows[i]->neededLabel() != nullptr, i < 2);
        // Without a connected account the details are the purpose alone. Once there is one, its
        // name follows after " · ", as PlatformsAndReadinessOnScreen shows.
        EXPECT_EQ(rows[i]->detailsLabel()->text(), rows[i]->card().purpose);
    }

    rows[1]->actionButton()->click();
    ASSERT_EQ(opener.opened.size(), 1);
    // The address says reconnect=meta even though the card's label is "Connect": a first
    // connection uses the same query.
    EXPECT_EQ(opener.opened.last(), QUrl(u"https://kivo.localhost/onboarding?reconnect=meta&brand_id=b1"_s));
    content->manageLink()->click();
    EXPECT_EQ(opener.opened.last(), QUrl(u"https://kivo.localhost/dashboard/settings#connections"_s));
    EXPECT_EQ(content->manageLink()->accessibleName(), u"Manage connections on kivo.localhost"_s);
    content->addSourceLink()->click();
    EXPECT_EQ(opener.opened.last(), QUrl(u"https://kivo.localhost/dashboard/connect"_s));
}

TEST_F(ConnectionsScreenTest, APartialLoadShowsItsNoteAndRetries)
{
    // Only one of the two reads fails, so the load still yields content, with a note.
    // FailuresShowTheNoticeOrTheStaleBanner covers both failing.
    account.backend.fail(ConnectionsScreenData::platformsPath, std::make_exception_ptr(SessionError::http(502)));
    account.backend.answer(ConnectionsScreenData::readinessPath, fixture("readiness.json"));
    auto view = screen();
    reload();
    ConnectionsContent *content = view->content();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->partialNote()->isVisibleTo(view.get()));
    // The store counts as connected from its readiness alone; Meta too, so none is primary.
    const auto rows = content->rows();
    EXPECT_EQ(rows[0]->statusLabel()->text(), u"Updated 3 min ago"_s);
    EXPECT_FALSE(accented(rows[0]->actionButton()));
    // Shipping is missing without a platform record: not connected.
    EXPECT_EQ(rows[4]->statusLabel()->text(), u"Not connected"_s);

    // Compared with the count just before the click, so the check holds however many loads came
    // earlier.
    const int before = loads;
    content->partialNote()->findChild<QPushButton *>()->click();
    test::drainEvents();
    EXPECT_EQ(loads, before + 1);
}

TEST_F(ConnectionsScreenTest, PlatformsAndReadinessOnScreen)
{
    account.backend.answer(ConnectionsScreenData::platformsPath, fixture("platforms.json"));
    account.backend.answer(ConnectionsScreenData::readinessPath, fixture("readiness.json"));
    auto view = screen();
    reload();
    const auto rows = view->content()->rows();
    ASSERT_EQ(rows.size(), 5);
    // The first card is the store card: its purpose lists three platforms, while its name is that
    // of the connected one.
    EXPECT_EQ(rows[0]->nameLabel()->text(), u"Stripe"_s);
    EXPECT_EQ(rows[0]->detailsLabel()->text(),
              u"Sales, orders and refunds from Shopify, KivoCart or Stripe · Northwind Payments"_s);
    // The accent is not tied to the first row: here it sits on row 1, which asks for a reconnect,
    // and row 2 stays plain.
    EXPECT_TRUE(accented(rows[1]->actionButton()));
    EXPECT_EQ(rows[1]->actionButton()->accessibleName(), u"Reconnect"_s);
    EXPECT_EQ(rows[1]->actionButton()->toolTip(), u"Opens kivo.localhost in your browser"_s);
    EXPECT_FALSE(accented(rows[2]->actionButton()));
    screenshot(*view, u"connections"_s);
}

TEST_F(ConnectionsScreenTest, TheCardsAgesFollowTheClockWithoutARead)
{
    account.backend.answer(ConnectionsScreenData::platformsPath, fixture("platforms.json"));
    account.backend.answer(ConnectionsScreenData::readinessPath, fixture("readiness.json"));
    auto view = screen();
    reload();
    // Asks the view for its rows on every call instead of keeping row pointers, so it stays valid
    // even if the rows are rebuilt between calls.
    const auto statuses = [&view] {
        QStringList texts;
        for (const auto *row : view->content()->rows())
            texts.append(row->statusLabel()->text());
        return texts;
    };
    const QStringList loaded = statuses();
    ASSERT_TRUE(loaded.contains(u"Updated 3 min ago"_s)) << loaded.join(u" | "_s).toStdString();
    // Taken after the load, so that any further request would make the later list differ.
    const QStringList requests = account.backend.paths();

    // Three minutes at load plus two on the clock must read as five, with the same request list
    // and still one load: the age comes from data already held.
    clock.advance(std::chrono::minutes(2));
    test::drainEvents();
    EXPECT_TRUE(statuses().contains(u"Updated 5 min ago"_s)) << statuses().join(u" | "_s).toStdString();
    EXPECT_EQ(account.backend.paths(), requests);
    EXPECT_EQ(loads, 1);
}

TEST_F(ConnectionsScreenTest, FailuresShowTheNoticeOrTheStaleBanner)
{
    account.backend.fail(ConnectionsScreenData::platformsPath, std::make_exception_ptr(SessionError::http(502)));
    account.backend.fail(ConnectionsScreenData::readinessPath, std::make_exception_ptr(SessionError::http(500)));
    auto view = screen();
    reload();
    ScreenStateView *state = view->stateView();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status().kind, ScreenStatus::Kind::failed);
    EXPECT_TRUE(state->failureNotice()->isVisibleTo(view.get()));
    EXPECT_EQ(state->failureNotice()->titleLabel()->text(), u"Couldn't load your connections"_s);

    // Both failures are still in place, so this retry fails too; what counts is that the button
    // starts another load.
    const int before = loads;
    state->failureNotice()->actionButton()->click();
    test::drainEvents();
    EXPECT_EQ(loads, before + 1);

    // A good load has to come first: the same two failures give "failed" when nothing was ever
    // loaded, but "stale" once there is content to keep on screen under the banner.
    account.backend.answer(ConnectionsScreenData::platformsPath, R"({"data":[]})");
    account.backend.answer(ConnectionsScreenData::readinessPath, R"({"data":{"sources":[]}})");
    reload();
    EXPECT_EQ(state->status().kind, ScreenStatus::Kind::ready);
    account.backend.fail(ConnectionsScreenData::platformsPath, std::make_exception_ptr(SessionError::http(502)));
    account.backend.fail(ConnectionsScreenData::readinessPath, std::make_exception_ptr(SessionError::http(500)));
    reload();
    EXPECT_EQ(state->status().kind, ScreenStatus::Kind::stale);
    EXPECT_TRUE(state->banner()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->content()->isVisibleTo(view.get()));
}
