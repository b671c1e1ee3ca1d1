/*
 * Checks the choices of colour, width, wording and visible parts for the goals card. The first
 * test covers single lines and labels, the second the card as a whole, whose parts depend on its
 * kind, its number of lines and its count of goals off pace.
 */
#include "home/GoalLooks.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(GoalLooksTest, GoalLinesColourABadPaceInCaution)
{
    using T = GoalsPace::Tone;
    // The detail text tells all three tones apart, while the bar below singles out only a bad pace
    // and gives good and neutral the same accent.
    EXPECT_EQ(GoalLooks::goalDetailColor(T::good), ColorToken::positive);
    EXPECT_EQ(GoalLooks::goalDetailColor(T::bad), ColorToken::caution);
    EXPECT_EQ(GoalLooks::goalDetailColor(T::neutral), ColorToken::textSecondary);
    EXPECT_EQ(GoalLooks::goalBarColor(T::bad), ColorToken::caution);
    EXPECT_EQ(GoalLooks::goalBarColor(T::good), ColorToken::accent);
    EXPECT_EQ(GoalLooks::goalBarColor(T::neutral), ColorToken::accent);
    // The fill is width times progress, 300 × 0.4 = 120. Negative progress and NaN both give an
    // empty bar, so neither reaches the layout as a width.
    EXPECT_DOUBLE_EQ(GoalLooks::goalBarFill(300, 0.4), 120);
    EXPECT_DOUBLE_EQ(GoalLooks::goalBarFill(300, -0.2), 0);
    EXPECT_DOUBLE_EQ(GoalLooks::goalBarFill(300, std::nan("")), 0);
    EXPECT_EQ(GoalLooks::goalTarget(u"₹3,00,000"_s), u"goal ₹3,00,000"_s);
    EXPECT_EQ(GoalLooks::goalsDay(10, 30), u"Day 10 of 30"_s);
    EXPECT_EQ(GoalLooks::goalsInviteTooltip(u"kivo.localhost"_s), u"Set goals on kivo.localhost"_s);
}

TEST(GoalLooksTest, GoalsCardPartsByKindLinesAndOff)
{
    using K = GoalsPace::Card::Kind;
    using Parts = GoalLooks::GoalsCardParts;
    // One filled-in line serves every case, because only the number of lines matters to the parts.
    GoalsPace::Line line;
    line.key = GoalsPace::Key::monthlySales;
    line.tone = GoalsPace::Tone::good;
    line.progress = 0.5;
    struct Case
    {
        K kind;
        int lines;
        int off;
        Parts expected; // failure, invite, box, waiting, offLine, grid
    };
    // The off-pace line needs both lines and a count above zero: 0 lines with 2 off hides it, 3
    // lines with 1 off shows it.
    const Case cases[] = {
        {K::monthFailed, 0, 0, {true, false, false, false, false, false}},
        {K::invite, 0, 0, {false, true, false, false, false, false}},
        // Without lines the box waits for today's numbers and says nothing about pace.
        {K::pace, 0, 0, {false, false, true, true, false, false}},
        {K::pace, 0, 2, {false, false, true, true, false, false}},
        {K::pace, 3, 0, {false, false, true, false, false, true}},
        {K::pace, 3, 1, {false, false, true, false, true, true}},
        {K::pace, 3, 3, {false, false, true, false, true, true}},
    };
    for (const Case &c : cases) {
        GoalsPace::Card card;
        card.kind = c.kind;
        card.lines = QList<GoalsPace::Line>(c.lines, line);
        card.off = c.off;
        EXPECT_EQ(GoalLooks::goalsCardParts(card), c.expected) << static_cast<int>(c.kind) << c.lines << c.off;
    }
}
