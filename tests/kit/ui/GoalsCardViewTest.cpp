/*
 * Checks the goals card in its three kinds, pace, invite and failed month, and the single goal
 * line inside it. The helpers line and pace build content with fixed amounts, so a test spells out
 * just the tone, progress or count it is about. A card is built from content, shown at a set
 * width, and then checked for which of its parts are visible. Both ways to the goals page end in
 * the same signal, while the failure's retry has its own.
 */
#include "BuildSettings.h"
#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/GoalLineView.h"
#include "kit/ui/GoalsCardView.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/SectionBox.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

using Tone = GoalLineContent::Tone;

GoalLineContent line(const QString &label, Tone tone, std::optional<double> progress)
{
    return {label, QStringLiteral("₹1,20,000"), QStringLiteral("₹3,00,000"), QStringLiteral("On pace"), tone, progress};
}

GoalsCardContent pace(QList<GoalLineContent> lines, int off)
{
    GoalsCardContent card;
    card.kind = GoalsCardContent::Kind::pace;
    card.elapsed = 10;
    card.days = 30;
    card.lines = std::move(lines);
    card.off = off;
    // The sentence is filled in even when off is 0, so an off label that stays hidden then is not
    // hidden for lack of text.
    card.offLine = QStringLiteral("%1 goals are off pace this month.").arg(off);
    card.waitingBody = QStringLiteral("Your goals need sales and ad spend from this month to compare against.");
    return card;
}

class GoalsCardViewTest : public ::testing::Test
{
protected:
    // Gives the widget a definite width and runs pending layout, so that sizes and positions can
    // be read right after the call.
    void show(QWidget *widget, int width)
    {
        widget->resize(width, 300);
        widget->show();
        QCoreApplication::processEvents();
    }

    test::ThemeScope theme;
};

} // namespace

TEST_F(GoalsCardViewTest, BarFillsTheShareOfTheRowInTheToneColour)
{
    GoalLineView view(line(QStringLiteral("Ad budget"), Tone::bad, 0.4));
    // The row takes 2 × 12 + 2 pixels for itself, which leaves exactly 300 for the bar.
    show(&view, 300 + 2 * 12 + 2);
    ASSERT_TRUE(view.bar()->isVisible());
    EXPECT_EQ(view.bar()->width(), 300);
    // 0.4 of the 300 pixel bar.
    EXPECT_DOUBLE_EQ(view.bar()->fillWidth(), 120);
    EXPECT_EQ(view.goalLabel()->text(), QStringLiteral("goal ₹3,00,000"));
    // Tone is GoalLineContent::Tone here, and its bad colour is not the one a metric tile uses for
    // its own bad tone.
    EXPECT_EQ(view.detailLabel()->palette().color(QPalette::WindowText), QColor(217, 165, 91));

    view.setLine(line(QStringLiteral("Return on ad spend"), Tone::good, std::nullopt));
    // Without a progress value there is no share to draw, so the bar goes away while the texts
    // stay.
    EXPECT_FALSE(view.bar()->isVisible());
    EXPECT_EQ(view.detailLabel()->palette().color(QPalette::WindowText), QColor(127, 182, 133));
}

TEST_F(GoalsCardViewTest, PaceShowsDayLinkOffLineAndTwoColumns)
{
    GoalsCardView card(pace({line(QStringLiteral("Ad budget"), Tone::bad, 0.4),
                             line(QStringLiteral("Sales"), Tone::good, 0.5),
                             line(QStringLiteral("Profit"), Tone::bad, 0.2)},
                            2));
    show(&card, 800);
    int opened = 0;
    QObject::connect(&card, &GoalsCardView::openGoalsRequested, [&opened] { ++opened; });

    EXPECT_TRUE(card.box()->isVisible());
    EXPECT_FALSE(card.failure()->isVisible());
    EXPECT_FALSE(card.invite()->isVisible());
    EXPECT_EQ(card.dayLabel()->text(), QStringLiteral("Day 10 of 30"));
    EXPECT_TRUE(card.offLabel()->isVisible());
    EXPECT_EQ(card.offLabel()->text(), QStringLiteral("2 goals are off pace this month."));
    EXPECT_FALSE(card.waitingLabel()->isVisible());
    ASSERT_EQ(card.lineViews().size(), 3);
    EXPECT_EQ(card.cellOf(0), QPoint(0, 0));
    EXPECT_EQ(card.cellOf(1), QPoint(1, 0));
    // Cells are given as column, then row. With two columns the third line, index 2, starts the
    // second row: 2 % 2 = 0 and 2 / 2 = 1.
    EXPECT_EQ(card.cellOf(2), QPoint(0, 1));
    // The cell is only a number; this checks that the layout really puts both lines in the same
    // column.
    EXPECT_EQ(card.lineViews()[2]->x(), card.lineViews()[0]->x());

    // The link is found by type, so the aside should hold no other button that could be found
    // first.
    auto *link = card.box()->aside()->findChild<QAbstractButton *>();
    ASSERT_NE(link, nullptr);
    test::click(link);
    EXPECT_EQ(opened, 1);
}

TEST_F(GoalsCardViewTest, PaceWithoutLinesWaits)
{
    GoalsCardView card(pace({}, 0));
    show(&card, 600);
    // An empty list of lines turns pace into the waiting text, while the box and its day label
    // stay.
    EXPECT_TRUE(card.waitingLabel()->isVisible());
    EXPECT_FALSE(card.offLabel()->isVisible());
    EXPECT_TRUE(card.lineViews().isEmpty());
    EXPECT_EQ(card.dayLabel()->text(), QStringLiteral("Day 10 of 30"));
}

TEST_F(GoalsCardViewTest, InviteOpensTheGoalsPageFromAnywhereOnIt)
{
    // The kind is left unset, so this test relies on a new GoalsCardContent being an invite.
    GoalsCardContent invite;
    invite.inviteTitle = QStringLiteral("Set your goals.");
    invite.inviteBody = QStringLiteral("Monthly budget <b>and</b> more.");
    GoalsCardView card(invite);
    show(&card, 600);
    int opened = 0;
    QObject::connect(&card, &GoalsCardView::openGoalsRequested, [&opened] { ++opened; });
    ASSERT_TRUE(card.invite()->isVisible());
    EXPECT_FALSE(card.box()->isVisible());
    // The expected host comes from the build settings, so the test holds for whichever origin is
    // configured.
    EXPECT_EQ(card.invite()->toolTip(),
              QStringLiteral("Set goals on ") + QUrl(QLatin1String(build::webOrigin)).host());

    // The empty space between the text and the arrow takes the click too.
    test::click(card.invite(), QPointF(card.invite()->width() - 40, card.invite()->height() / 2.0));
    // A point near the corner, outside the middle of the card, must open the page as well.
    test::click(card.invite(), QPointF(4, 4));
    EXPECT_EQ(opened, 2);
    // The texts are shown as written, never read as markup.
    auto *text = card.invite()->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    // The body went in with real tags, so finding them escaped shows that the label displays them
    // as text.
    EXPECT_TRUE(text->text().contains(QStringLiteral("&lt;b&gt;and&lt;/b&gt;")));
}

TEST_F(GoalsCardViewTest, MonthFailedShowsOnlyTheFailureLine)
{
    GoalsCardContent failed;
    // Only the kind is set: the failure line needs no goals or day counts.
    failed.kind = GoalsCardContent::Kind::monthFailed;
    GoalsCardView card(failed);
    show(&card, 600);
    int retries = 0;
    QObject::connect(&card, &GoalsCardView::retryRequested, [&retries] { ++retries; });
    EXPECT_TRUE(card.failure()->isVisible());
    EXPECT_FALSE(card.box()->isVisible());
    EXPECT_FALSE(card.invite()->isVisible());
    EXPECT_EQ(card.failure()->text(), QStringLiteral("This month’s numbers couldn’t load."));
    test::click(card.failure()->retryButton());
    EXPECT_EQ(retries, 1);
}
