/*
 * Checks what the home screen and its widgets draw, either from answers given by a fake backend or
 * from snapshots built by hand. In the fixture tests a reload reads the backend, the store
 * publishes a snapshot and a status, and the test then looks at the parts of the content widget.
 * The other tests hand a snapshot, a card or a list of points straight to a widget and need no
 * shell, just a theme in scope. Backend answers, clock and shell are shared through the fixture,
 * so an answer or a failure has to be set before the reload that is meant to see it.
 */
#include "home/ui/HomeScreen.h"
#include "home/ui/ChangeRowView.h"
#include "home/ui/ChannelRowView.h"
#include "home/ui/HomeContent.h"
#include "home/ui/RunsLabel.h"
#include "home/ui/SalesSpendChart.h"
#include "home/ui/StoreRowView.h"
#include "home/ui/StorefrontCardView.h"

#include "home/HomeFixtures.h"
#include "home/ui/GoalsCardView.h"
#include "home/ui/MetricTile.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HelpMark.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/StaleBanner.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/ThemeScope.h"
#include "session/KivoWeb.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"
#include "support/Screenshot.h"
#include "support/ShellFixture.h"

#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

const Brand one{u"b1"_s, u"Northwind"_s, std::nullopt, std::nullopt};

// The events are drained between show() and grab(), so that layout and pending updates are done
// before the picture is taken.
void screenshot(QWidget &widget, const QString &name)
{
    widget.show();
    test::drainEvents();
    EXPECT_TRUE(test::saveScreenshot(widget.grab(), name));
}

class HomeScreenTest : public test::ShellFixture
{
protected:
    // The clock starts at the fixtures' server time, which keeps ages worked out from fixture
    // timestamps the same on each run. The answers are set before signIn(), so a read set off by
    // signing in already finds them.
    HomeScreenTest() : ShellFixture({.now = test::homeServerTime()})
    {
        test::answerHome(account.backend);
        account.backend.answer(u"/billing/entitlement"_s, "{}");
        account.signIn({one});
    }

    // Returns the shell's own store, not a copy, so a screen built on it and the checks in a test
    // look at the same snapshot and status.
    ScreenStore<HomeSnapshot> &store() { return *shell.screenStore<HomeSnapshot>(ShellSection::home); }

    test::ThemeScope theme;
    // Refers to the opener in the fixture's seams, so a URL opened by the screen can be read back
    // from its list.
    test::RecordingUrlOpener &opener = seams.urlOpener;
};

// The smallest snapshot the content can draw: a headline without a sentence or default margin, and
// one tile. Goals, chart, storefront, channels and changes stay unset, so a test adds just the
// part it is about.
HomeSnapshot plainSnapshot()
{
    HomeSnapshot snapshot;
    snapshot.headline = {u"Estimated profit \u00B7 last 7 days"_s, u"$500"_s, std::nullopt, u"help"_s, false};
    snapshot.tiles = {{u"Sales"_s, u"$1"_s, {}, Tone::neutral, {}}};
    return snapshot;
}

} // namespace

TEST_F(HomeScreenTest, DrawsEveryPartOfALoadedSnapshot)
{
    HomeScreen screen(shell, store());
    screen.resize(1100, 1500);
    reload();
    // This has to be an ASSERT, because the next line dereferences the pointer and a null one
    // would crash the run instead of failing the test.
    ASSERT_TRUE(screen.content());
    const auto &parts = screen.content()->parts();
    EXPECT_EQ(parts.headlineValue->text(), u"\u20B915,000"_s);
    EXPECT_EQ(parts.headlineLabel->toolTip(), HomeSnapshot::profitHelp());
    ASSERT_TRUE(parts.headlineSentence);
    EXPECT_EQ(parts.marginNote, nullptr);
    EXPECT_TRUE(parts.goals);
    // Three problems: the card sits right under the goals, above the figures.
    EXPECT_TRUE(parts.storeAbove);
    EXPECT_FALSE(parts.storeBelow);
    EXPECT_EQ(parts.tiles.size(), 4);
    ASSERT_TRUE(parts.chart);
    // Home draws sales and ad spend together, hence two lines, in a plot lower than the 180 of the
    // sales screen.
    EXPECT_EQ(parts.chart->lines().size(), 2);
    EXPECT_EQ(parts.chart->plot()->height(), 120);
    EXPECT_EQ(parts.channels.size(), 3);
    EXPECT_EQ(parts.changes.size(), 3);
    EXPECT_EQ(parts.noChanges, nullptr);
    screen.show();
    screenshot(screen, u"home"_s);

    // The goals card's link opens the dashboard's goals page; its retry reloads.
    Q_EMIT parts.goals->openGoalsRequested();
    // The whole list is compared, so a second opened URL would fail the test as well as a wrong
    // one.
    EXPECT_EQ(opener.opened, QList<QUrl>{KivoWeb::goals()});
    // The first reload has already read this path, so the count is taken now and compared with the
    // one after the retry. Only growth is required, not an exact number of reads.
    const int before = account.backend.reads(u"/overview/metrics"_s);
    Q_EMIT parts.goals->retryRequested();
    // The retry starts an asynchronous reload. Without running the event loop here the count could
    // be read before the request is made.
    test::drainEvents();
    EXPECT_GT(account.backend.reads(u"/overview/metrics"_s), before);
}

TEST_F(HomeScreenTest, FailuresShowTheNoticeOrTheBanner)
{
    // Just this one read fails and the others keep their answers, yet the first load as a whole
    // ends as failed, since there is no earlier snapshot to fall back on.
    account.backend.fail(u"/brain/recovery/readiness"_s,
                         std::make_exception_ptr(URLError(URLError::Code::notConnectedToInternet)));
    HomeScreen screen(shell, store());
    reload();
    ScreenStateView *state = screen.content()->stateView();
    EXPECT_EQ(state->status().kind, ScreenStatus::Kind::failed);
    // The screen has not been shown yet, so isVisible() would be false for its children whatever
    // the state. isHidden() depends on the widget's own flag and works here.
    EXPECT_FALSE(state->failureNotice()->isHidden());
    EXPECT_EQ(state->failureNotice()->titleLabel()->text(), u"Couldn't load your numbers"_s);
    EXPECT_EQ(state->failureNotice()->messageLabel()->text(), *store().problem());

    // "Try again" reloads with force; the snapshot then shows, and a later failure keeps it
    // under the banner.
    test::answerHome(account.backend);
    // The good answers are restored before the click, because the reload that it starts must find
    // them once the events are drained.
    state->failureNotice()->actionButton()->click();
    test::drainEvents();
    EXPECT_EQ(state->status().kind, ScreenStatus::Kind::ready);
    EXPECT_FALSE(state->content()->isHidden());
    // A different read fails this time, and now a snapshot exists. The status therefore becomes
    // stale instead of failed, and the old figures stay on screen.
    account.backend.fail(u"/overview/metrics"_s, std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    reload(true);
    EXPECT_EQ(state->status().kind, ScreenStatus::Kind::stale);
    EXPECT_FALSE(state->banner()->isHidden());
    EXPECT_FALSE(state->content()->isHidden());
    screen.resize(1100, 900);
    screen.show();
    screenshot(screen, u"home-stale"_s);
}

TEST_F(HomeScreenTest, TheStoreCardsAgesFollowTheClock)
{
    HomeScreen screen(shell, store());
    reload();
    ASSERT_TRUE(screen.content());
    // Collects the card's time-dependent texts, with the checked line at index 0 and the row
    // details after it. The card is looked up again on each call, so the result does not depend on
    // a pointer from before the clock moved. Without a card the list is empty, which the ASSERT on
    // the first result catches.
    const auto texts = [&screen] {
        QStringList all;
        const StorefrontCardView *card = screen.content()->parts().storeAbove;
        if (!card)
            return all;
        // An empty string takes the place of a missing label, so index 0 never turns into a row's
        // detail.
        all.append(card->checkedLabel() ? card->checkedLabel()->text() : QString());
        for (const StoreRowView *row : card->rowViews())
            all.append(row->row().detail);
        return all;
    };
    // value(0) gives an empty string when no text matches, where first() would need a list with
    // something in it.
    const auto lastEvents = [](const QStringList &all) { return all.filter(u"Last events"_s).value(0); };
    const QStringList before = texts();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(lastEvents(before).isEmpty()) << before.join(u" | "_s).toStdString();
    // Remembers the requests made so far. The same list at the end shows that the new ages came
    // from the clock alone.
    const QStringList requests = account.backend.paths();

    // Hours after the check, with nothing read again.
    clock.advance(std::chrono::hours(8));
    test::drainEvents();
    const QStringList after = texts();
    // The expected age is worked out from the fixture's timestamp with the clock already advanced.
    // The check and the last event lie five minutes apart, 05:40 and 05:35, so each line is
    // compared with its own instant.
    EXPECT_EQ(after.value(0), u"Checked "_s + StorefrontDisplay::ago(u"2024-03-10T05:40:00Z"_s, clock.now()));
    EXPECT_EQ(lastEvents(after), u"Last events "_s + StorefrontDisplay::ago(u"2024-03-10T05:35:00Z"_s, clock.now()));
    // Guards against an age too coarse to move in eight hours, for which the two checks above
    // would hold without any redraw.
    EXPECT_NE(after, before);
    EXPECT_EQ(account.backend.paths(), requests);
}

TEST_F(HomeScreenTest, AnotherBusinessIsDrawnInTheSameViewsOnceItsFiguresAreIn)
{
    reload();
    ASSERT_TRUE(store().snapshot());
    // A copy is needed, because it is shown first and then serves as the base for the second
    // business's snapshot.
    const HomeSnapshot first = *store().snapshot();
    HomeContent content;
    content.resize(1000, 800);
    // The content must really be shown, since the isVisible() checks below are false for a child
    // of a hidden window.
    content.show();
    content.setState(first, ScreenStatus::ready());
    // Copied by value on purpose: the content's own parts change with later states, and the old
    // counts are still needed for comparison.
    const HomeContent::Parts before = content.parts();
    ASSERT_TRUE(before.goals && before.chart && before.storeAbove && before.tiles.size() > 1);
    ASSERT_GT(before.changes.size(), 1);
    // A QPointer turns null when its widget is deleted. That way a widget deleted and rebuilt,
    // even at the same address, cannot pass as the one that was kept.
    const QPointer<QLabel> value = before.headlineValue;
    const QPointer<MetricTile> tile = before.tiles.first();
    const QPointer<GoalsCardView> goals = before.goals;
    const QPointer<SalesSpendChart> chart = before.chart;
    const QPointer<StorefrontCardView> store = before.storeAbove;
    const QPointer<ChangeRowView> change = before.changes.first();

    // The next business loads: nothing of the last one shows meanwhile.
    content.setState(std::nullopt, ScreenStatus::firstLoad());
    test::drainEvents();
    EXPECT_FALSE(content.stateView()->content()->isVisible());
    EXPECT_TRUE(content.stateView()->progressArea()->isVisible());

    HomeSnapshot second = first;
    second.headline.value = u"\u20B99,100"_s;
    second.tiles.first().value = u"\u20B942"_s;
    // One change fewer makes the row list shrink. The earlier check for more than one change
    // ensures that the first row still has a change to show.
    second.changes.removeLast();
    content.setState(second, ScreenStatus::ready());
    test::drainEvents();
    const HomeContent::Parts &after = content.parts();
    EXPECT_TRUE(content.stateView()->content()->isVisible());
    EXPECT_FALSE(content.stateView()->progressArea()->isVisible());
    // Checked before the pointers are used: none of these widgets may have been deleted while the
    // progress area was showing or when the second snapshot came in.
    ASSERT_TRUE(value && tile && goals && chart && store && change);
    EXPECT_EQ(after.headlineValue, value.data());
    EXPECT_EQ(value->text(), u"\u20B99,100"_s);
    EXPECT_EQ(after.tiles.first(), tile.data());
    EXPECT_EQ(tile->valueLabel()->text(), u"\u20B942"_s);
    EXPECT_EQ(after.goals, goals.data());
    EXPECT_EQ(after.chart, chart.data());
    EXPECT_EQ(after.storeAbove, store.data());
    // Of the old list only the size is used, as its last pointer may refer to a row that is gone.
    // With the fixture's three changes, two rows must remain.
    ASSERT_EQ(after.changes.size(), before.changes.size() - 1);
    EXPECT_EQ(after.changes.first(), change.data());
}

TEST(HomeContentTest, QuietSnapshotLeavesPartsOut)
{
    test::ThemeScope theme;
    HomeContent content;
    HomeSnapshot snapshot = plainSnapshot();
    // The flag is true but there are no points, and that alone is enough to leave the chart out.
    snapshot.chart = RevenueChart{{}, true};
    // With a problem count of 0 the store card moves below the figures, whereas the loaded fixture
    // with three problems has it above.
    snapshot.storefront = StorefrontDisplay::Card{
        u"Your store"_s, {{u"home"_s, u"Home page"_s, true, u"Loads"_s}}, 0, u"Checked 5 min ago"_s, std::nullopt};
    content.setState(snapshot, ScreenStatus::ready());
    const auto &parts = content.parts();
    EXPECT_EQ(parts.headlineSentence, nullptr);
    EXPECT_EQ(parts.marginNote, nullptr);
    EXPECT_EQ(parts.goals, nullptr);
    EXPECT_EQ(parts.chart, nullptr);
    EXPECT_EQ(parts.storeAbove, nullptr);
    EXPECT_TRUE(parts.storeBelow);
    EXPECT_TRUE(parts.channels.isEmpty());
    ASSERT_TRUE(parts.noChanges);
    EXPECT_EQ(parts.noChanges->text(), u"Nothing needs your attention."_s);

    snapshot.headline.usesDefaultMargin = true;
    snapshot.changes = {{ChangeNote::Kind::good, u"Up"_s}, {ChangeNote::Kind::attention, u"Look"_s}};
    // The same content takes the second snapshot, so the margin note and the change rows have to
    // appear in a widget that was already drawn without them.
    content.setState(snapshot, ScreenStatus::ready());
    ASSERT_TRUE(content.parts().marginNote);
    EXPECT_EQ(content.parts().marginNote->text(), HomeSnapshot::defaultMarginNote());
    ASSERT_EQ(content.parts().changes.size(), 2);
    EXPECT_EQ(content.parts().changes[0]->symbol()->name(), u"arrow.up.right"_s);
    EXPECT_EQ(content.parts().changes[1]->symbol()->name(), u"exclamationmark.triangle"_s);
    // Plain text keeps characters such as < in a change's wording from being read as markup.
    EXPECT_EQ(content.parts().changes[1]->textLabel()->textFormat(), Qt::PlainText);
}

TEST(StorefrontCardViewTest, NoteOrRows)
{
    test::ThemeScope theme;
    // A card with a note and no rows, as before the first check: there is no checked time, so no
    // label is made for it.
    const StorefrontCardView waiting(
        {u"Your store"_s, {}, 0, std::nullopt, u"The watchdog checks your store every hour."_s});
    EXPECT_EQ(waiting.checkedLabel(), nullptr);
    ASSERT_TRUE(waiting.noteLabel());
    EXPECT_TRUE(waiting.rowViews().isEmpty());
    EXPECT_EQ(waiting.helpSymbol()->toolTip(), StorefrontDisplay::help());

    const QString longDetail = u"shop.example/collections/summer not loading (status 404); 2 ads send people there, "
                               "\u20B9800 spent yesterday \u00B7 shop.example/b not loading; 1 ad sends people there"_s;
    // The rows cover the three verdicts: false, true and no value for a check that was not made.
    // The card has neither a checked time nor a note.
    const StorefrontCardView card({u"Your store: 1 problem"_s,
                                   {{u"ad_pages"_s, u"Pages your ads open"_s, false, longDetail},
                                    {u"home"_s, u"Home page"_s, true, u"Loads"_s},
                                    {u"orders"_s, u"Orders"_s, std::nullopt, u"Not checked"_s}},
                                   1,
                                   std::nullopt,
                                   std::nullopt});
    EXPECT_EQ(card.checkedLabel(), nullptr);
    EXPECT_EQ(card.noteLabel(), nullptr);
    const auto rows = card.rowViews();
    ASSERT_EQ(rows.size(), 3);
    // Rules separate the rows, so three rows have two rules and the first has none above it.
    EXPECT_FALSE(rows[0]->ruled());
    EXPECT_TRUE(rows[1]->ruled());
    EXPECT_TRUE(rows[2]->ruled());
    EXPECT_EQ(rows[2]->verdict()->name(), u"circle.dashed"_s);
    // The first "Not checked" puts the dashed symbol into words for a screen reader, and the last
    // one is the row's own detail.
    EXPECT_EQ(rows[2]->accessibleName(), u"Not checked, Orders \u00B7 Not checked"_s);
    EXPECT_EQ(rows[0]->verdict()->name(), u"exclamationmark.circle"_s);
    // A long detail wraps under its label rather than being cut.
    EXPECT_GT(rows[0]->text()->lineCount(300), 1);
    // Both heights are taken at the same width of 300, so the difference comes from the wrapped
    // detail and not from the layout.
    EXPECT_GT(rows[0]->text()->heightForWidth(300), rows[1]->text()->heightForWidth(300));
}

TEST(SalesSpendChartTest, LinesAndLegendFollowTheScreen)
{
    test::ThemeScope theme;
    // The middle point has a date that is not in year-month-day form, to see how the chart treats
    // a point it cannot place.
    const QList<ChartPoint> points{{u"2024-03-03"_s, 100, 40}, {u"03/04/2024"_s, 1, 1}, {u"2024-03-05"_s, 90, 50}};
    const SalesSpendChart sales(points, true, false, 180);
    EXPECT_EQ(sales.legendTexts(), QStringList{u"Sales"_s});
    ASSERT_EQ(sales.lines().size(), 1);
    EXPECT_EQ(sales.lines()[0]->name(), u"Sales"_s);
    // Two of the three points are drawn: the one dated 03/04/2024 is dropped and its neighbours
    // stay.
    EXPECT_EQ(sales.lines()[0]->count(), 2);
    EXPECT_EQ(sales.plot()->height(), 180);

    // The two flags choose sales and ad spend independently, and the legend names just the lines
    // that are drawn.
    const SalesSpendChart home(points, false, true, 120);
    EXPECT_EQ(home.legendTexts(), QStringList{u"Ad spend"_s});
    ASSERT_EQ(home.lines().size(), 1);
    EXPECT_EQ(home.lines()[0]->name(), u"Ad spend"_s);

    const SalesSpendChart both(points, true, true, 120);
    EXPECT_EQ(both.legendTexts(), (QStringList{u"Sales"_s, u"Ad spend"_s}));
    EXPECT_EQ(both.lines().size(), 2);
}
