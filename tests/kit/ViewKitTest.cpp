#include "kit/ViewKit.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace kivo;

TEST(ViewKitTest, ActionButtonNeedsTitleAndAction)
{
    EXPECT_TRUE(ViewKit::showsAction(QStringLiteral("Retry"), true));
    EXPECT_FALSE(ViewKit::showsAction(QStringLiteral("Retry"), false));
    EXPECT_FALSE(ViewKit::showsAction(std::nullopt, true));
    // An empty title is still a title.
    EXPECT_TRUE(ViewKit::showsAction(QString(), true));
}

TEST(ViewKitTest, TileDetailKeepsItsLineAndTakesTheTone)
{
    EXPECT_EQ(ViewKit::tileDetail(std::nullopt), QStringLiteral(" "));
    EXPECT_EQ(ViewKit::tileDetail(QStringLiteral("+8%")), QStringLiteral("+8%"));
    EXPECT_EQ(ViewKit::toneColor(Tone::neutral), ColorToken::textSecondary);
    EXPECT_EQ(ViewKit::toneColor(Tone::good), ColorToken::positive);
    EXPECT_EQ(ViewKit::toneColor(Tone::bad), ColorToken::negative);
}

TEST(ViewKitTest, DotsAreSolidExceptOff)
{
    using Look = ViewKit::DotLook;
    EXPECT_EQ(ViewKit::dotLook(ConnectionDot::ok), (Look{ColorToken::positive, std::nullopt}));
    EXPECT_EQ(ViewKit::dotLook(ConnectionDot::attention), (Look{ColorToken::caution, std::nullopt}));
    EXPECT_EQ(ViewKit::dotLook(ConnectionDot::problem), (Look{ColorToken::negative, std::nullopt}));
    EXPECT_EQ(ViewKit::dotLook(ConnectionDot::off), (Look{std::nullopt, ColorToken::textTertiary}));
}

TEST(ViewKitTest, VerdictsInOneColour)
{
    EXPECT_FALSE(ViewKit::verdictLook(std::nullopt).has_value());
    EXPECT_EQ(ViewKit::verdictLook(AdRow::Verdict::winner),
              (ViewKit::VerdictLook{ConnectionDot::ok, QStringLiteral("Winner"), ColorToken::positive}));
    EXPECT_EQ(ViewKit::verdictLook(AdRow::Verdict::wasting),
              (ViewKit::VerdictLook{ConnectionDot::problem, QStringLiteral("Wasting money"), ColorToken::negative}));
}

TEST(ViewKitTest, SentencesFillTheirPart)
{
    EXPECT_EQ(ViewKit::inlineFailureText(QStringLiteral("Best sellers")), QStringLiteral("Best sellers couldn’t load."));
    // A service text holding a placeholder is not filled again.
    EXPECT_EQ(ViewKit::staleBannerText(QStringLiteral("Bad %@ answer.")),
              QStringLiteral("Showing your last numbers. Bad %@ answer."));
    EXPECT_EQ(ViewKit::rangeTitle(1), QStringLiteral("Today"));
    EXPECT_EQ(ViewKit::rangeTitle(7), QStringLiteral("7 days"));
    EXPECT_EQ(ViewKit::rangeTitle(1000), QStringLiteral("1000 days"));
}

TEST(ViewKitTest, GoalLinesColourABadPaceInCaution)
{
    using T = GoalsPace::Tone;
    EXPECT_EQ(ViewKit::goalDetailColor(T::good), ColorToken::positive);
    EXPECT_EQ(ViewKit::goalDetailColor(T::bad), ColorToken::caution);
    EXPECT_EQ(ViewKit::goalDetailColor(T::neutral), ColorToken::textSecondary);
    EXPECT_EQ(ViewKit::goalBarColor(T::bad), ColorToken::caution);
    EXPECT_EQ(ViewKit::goalBarColor(T::good), ColorToken::accent);
    EXPECT_EQ(ViewKit::goalBarColor(T::neutral), ColorToken::accent);
    EXPECT_DOUBLE_EQ(ViewKit::goalBarFill(300, 0.4), 120);
    EXPECT_DOUBLE_EQ(ViewKit::goalBarFill(300, -0.2), 0);
    EXPECT_DOUBLE_EQ(ViewKit::goalBarFill(300, std::nan("")), 0);
    EXPECT_EQ(ViewKit::goalTarget(QStringLiteral("₹3,00,000")), QStringLiteral("goal ₹3,00,000"));
    EXPECT_EQ(ViewKit::goalsDay(10, 30), QStringLiteral("Day 10 of 30"));
    EXPECT_EQ(ViewKit::goalsInviteTooltip(QStringLiteral("kivo.localhost")), QStringLiteral("Set goals on kivo.localhost"));
}

TEST(ViewKitTest, GoalsCardPartsByKindLinesAndOff)
{
    using K = GoalsPace::Card::Kind;
    using Parts = ViewKit::GoalsCardParts;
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
        EXPECT_EQ(ViewKit::goalsCardParts(card), c.expected) << static_cast<int>(c.kind) << c.lines << c.off;
    }
}
