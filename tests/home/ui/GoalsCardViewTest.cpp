/*
 * Checks the goals card in its three forms, of which one is visible at a time: the box with the
 * month's pace, the invite to set goals, and a failure line with a retry button. The helpers build
 * GoalsPace values, the fixture shows the widget at a chosen width, and the tests then read
 * visibility, texts and geometry. Clicks are counted through the card's openGoalsRequested and
 * retryRequested signals.
 */
#include "BuildSettings.h"
#include "kit/ui/Input.h"
#include "kit/ui/ThemeScope.h"

#include "home/ui/GoalLineView.h"
#include "home/ui/GoalsCardView.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/SectionBox.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

using Tone = GoalsPace::Tone;
using Key = GoalsPace::Key;

// Only key, label, tone and progress vary; the amounts and the detail are fixed, so "On pace" also
// stands on lines whose tone is bad. Leaving progress empty means a line without a bar.
GoalsPace::Line line(Key key, const QString &label, Tone tone, std::optional<double> progress)
{
    GoalsPace::Line line;
    line.key = key;
    line.label = label;
    line.actual = u"₹1,20,000"_s;
    line.goal = u"₹3,00,000"_s;
    line.detail = u"On pace"_s;
    line.tone = tone;
    line.progress = progress;
    return line;
}

// Elapsed 10 and days 30 give the "Day 10 of 30" the tests expect. off is set by the caller and
// not counted from the lines, so the two have to be kept in step by hand.
GoalsPace::Card pace(QList<GoalsPace::Line> lines, int off)
{
    GoalsPace::Card card;
    card.kind = GoalsPace::Card::Kind::pace;
    card.elapsed = 10;
    card.days = 30;
    card.lines = std::move(lines);
    card.off = off;
    return card;
}

class GoalsCardViewTest : public ::testing::Test
{
protected:
    // The widget has to be shown and its events processed before a test reads it: until then
    // isVisible is false and child widths and positions are not settled.
    void show(QWidget *widget, int width)
    {
        widget->resize(width, 300);
        widget->show();
        QCoreApplication::processEvents();
    }

    // A fixture member, so it is there before the test body starts and outlives the views made in
    // it.
    test::ThemeScope theme;
};

} // namespace

TEST_F(GoalsCardViewTest, BarFillsTheShareOfTheRowInTheToneColour)
{
    GoalLineView view(line(Key::monthlyBudget, u"Ad budget"_s, Tone::bad, 0.4));
    // The row takes 26 pixels beside the bar, so a width of 326 leaves the bar 300, and a progress
    // of 0.4 fills 120 of them.
    show(&view, 300 + 2 * 12 + 2);
    ASSERT_TRUE(view.bar()->isVisible());
    EXPECT_EQ(view.bar()->width(), 300);
    EXPECT_DOUBLE_EQ(view.bar()->fillWidth(), 120);
    EXPECT_EQ(view.goalLabel()->text(), u"goal ₹3,00,000"_s);
    EXPECT_EQ(view.detailLabel()->palette().color(QPalette::WindowText), QColor(217, 165, 91));

    // Reuses the view on screen: setLine must hide the bar that was visible and change the
    // detail's colour, not just the text.
    view.setLine(line(Key::targetROAS, u"Return on ad spend"_s, Tone::good, std::nullopt));
    EXPECT_FALSE(view.bar()->isVisible());
    EXPECT_EQ(view.detailLabel()->palette().color(QPalette::WindowText), QColor(127, 182, 133));
}

TEST_F(GoalsCardViewTest, PaceShowsDayLinkOffLineAndTwoColumns)
{
    // Two lines are bad and off is 2, which gives the plural sentence.
    GoalsCardView card(pace({line(Key::monthlyBudget, u"Ad budget"_s, Tone::bad, 0.4),
                             line(Key::monthlySales, u"Sales"_s, Tone::good, 0.5),
                             line(Key::monthlyProfit, u"Profit"_s, Tone::bad, 0.2)},
                            2));
    show(&card, 800);
    int opened = 0;
    QObject::connect(&card, &GoalsCardView::openGoalsRequested, [&opened] { ++opened; });

    EXPECT_TRUE(card.box()->isVisible());
    EXPECT_FALSE(card.failure()->isVisible());
    EXPECT_FALSE(card.invite()->isVisible());
    EXPECT_EQ(card.dayLabel()->text(), u"Day 10 of 30"_s);
    EXPECT_TRUE(card.offLabel()->isVisible());
    EXPECT_EQ(card.offLabel()->text(), u"2 goals are off pace this month."_s);
    EXPECT_FALSE(card.waitingLabel()->isVisible());
    ASSERT_EQ(card.lineViews().size(), 3);
    // cellOf gives column then row, filled from left to right: the third line wraps to the first
    // column of the second row, and so shares its x with the first.
    EXPECT_EQ(card.cellOf(0), QPoint(0, 0));
    EXPECT_EQ(card.cellOf(1), QPoint(1, 0));
    EXPECT_EQ(card.cellOf(2), QPoint(0, 1));
    EXPECT_EQ(card.lineViews()[2]->x(), card.lineViews()[0]->x());

    // Looked up by its base type, so the test doesn't depend on the kind of button; the ASSERT
    // stops a null pointer from being clicked.
    auto *link = card.box()->aside()->findChild<QAbstractButton *>();
    ASSERT_NE(link, nullptr);
    test::click(link);
    EXPECT_EQ(opened, 1);
}

TEST_F(GoalsCardViewTest, PaceWithoutLinesWaits)
{
    // A month without lines still shows its day; the waiting text takes the place of the goals,
    // and with off at 0 the off-pace line is hidden.
    GoalsCardView card(pace({}, 0));
    show(&card, 600);
    EXPECT_TRUE(card.waitingLabel()->isVisible());
    EXPECT_EQ(card.waitingLabel()->text(), GoalsPace::Card::waitingBody());
    EXPECT_FALSE(card.offLabel()->isVisible());
    EXPECT_TRUE(card.lineViews().isEmpty());
    EXPECT_EQ(card.dayLabel()->text(), u"Day 10 of 30"_s);
}

TEST_F(GoalsCardViewTest, InviteOpensTheGoalsPageFromAnywhereOnIt)
{
    // A default-made Card is the invite form, with no kind set.
    GoalsCardView card(GoalsPace::Card{});
    show(&card, 600);
    int opened = 0;
    QObject::connect(&card, &GoalsCardView::openGoalsRequested, [&opened] { ++opened; });
    ASSERT_TRUE(card.invite()->isVisible());
    EXPECT_FALSE(card.box()->isVisible());
    // Only the host of the configured origin is shown, so the test holds for any build setting.
    EXPECT_EQ(card.invite()->toolTip(), u"Set goals on "_s + QUrl(QLatin1String(build::webOrigin)).host());

    // The empty space between the text and the arrow takes the click too.
    test::click(card.invite(), QPointF(card.invite()->width() - 40, card.invite()->height() / 2.0));
    // Close to the top left corner, so the edge of the card must be clickable too.
    test::click(card.invite(), QPointF(4, 4));
    EXPECT_EQ(opened, 2);
    // Title and body are read out as one name, since the whole invite acts as a single button.
    EXPECT_EQ(card.invite()->accessibleName(), u"Set your goals. Monthly budget, return on ad spend and "
                                               "cost per order: autopilot keeps to them and Home "
                                               "tracks the month."_s);
}

TEST_F(GoalsCardViewTest, MonthFailedShowsOnlyTheFailureLine)
{
    GoalsPace::Card failed;
    failed.kind = GoalsPace::Card::Kind::monthFailed;
    GoalsCardView card(failed);
    show(&card, 600);
    int retries = 0;
    QObject::connect(&card, &GoalsCardView::retryRequested, [&retries] { ++retries; });
    EXPECT_TRUE(card.failure()->isVisible());
    EXPECT_FALSE(card.box()->isVisible());
    EXPECT_FALSE(card.invite()->isVisible());
    EXPECT_EQ(card.failure()->text(), u"This month’s numbers couldn’t load."_s);
    // The click goes to the button inside the failure line; the card has to pass it on as its own
    // signal, exactly once.
    test::click(card.failure()->retryButton());
    EXPECT_EQ(retries, 1);
}
