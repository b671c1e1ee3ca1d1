#include "kit/ViewKit.h"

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

TEST(ViewKitTest, SentencesFillTheirPart)
{
    EXPECT_EQ(ViewKit::inlineFailureText(QStringLiteral("Best sellers")),
              QStringLiteral("Best sellers couldn’t load."));
    // A service text holding a placeholder is not filled again.
    EXPECT_EQ(ViewKit::staleBannerText(QStringLiteral("Bad %@ answer.")),
              QStringLiteral("Showing your last numbers. Bad %@ answer."));
    EXPECT_EQ(ViewKit::rangeTitle(1), QStringLiteral("Today"));
    EXPECT_EQ(ViewKit::rangeTitle(7), QStringLiteral("7 days"));
    EXPECT_EQ(ViewKit::rangeTitle(1000), QStringLiteral("1000 days"));
}
