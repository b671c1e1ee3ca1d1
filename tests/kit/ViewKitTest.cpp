/*
 * Checks ViewKit's mappings from optional texts, tones and connection states to the texts and
 * colour tokens a view shows. The functions take plain values and are compared directly, with no
 * widget created.
 */
#include "kit/ViewKit.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(ViewKitTest, ActionButtonNeedsTitleAndAction)
{
    EXPECT_TRUE(ViewKit::showsAction(u"Retry"_s, true));
    EXPECT_FALSE(ViewKit::showsAction(u"Retry"_s, false));
    EXPECT_FALSE(ViewKit::showsAction(std::nullopt, true));
    // An empty title is still a title.
    EXPECT_TRUE(ViewKit::showsAction(QString(), true));
}

TEST(ViewKitTest, TileDetailKeepsItsLineAndTakesTheTone)
{
    // A missing detail becomes a single space, not an empty string, so the label holding it still
    // takes up one line and tiles in a row keep equal heights.
    EXPECT_EQ(ViewKit::tileDetail(std::nullopt), u" "_s);
    EXPECT_EQ(ViewKit::tileDetail(u"+8%"_s), u"+8%"_s);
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
    // Off swaps the two slots: the first is empty and the second holds the token.
    EXPECT_EQ(ViewKit::dotLook(ConnectionDot::off), (Look{std::nullopt, ColorToken::textTertiary}));
}

TEST(ViewKitTest, SentencesFillTheirPart)
{
    EXPECT_EQ(ViewKit::inlineFailureText(u"Best sellers"_s), u"Best sellers couldn’t load."_s);
    // A service text holding a placeholder is not filled again.
    EXPECT_EQ(ViewKit::staleBannerText(u"Bad %@ answer."_s), u"Showing your last numbers. Bad %@ answer."_s);
    EXPECT_EQ(ViewKit::rangeTitle(1), u"Today"_s);
    EXPECT_EQ(ViewKit::rangeTitle(7), u"7 days"_s);
    // The count is written without a group separator: 1000, not 1,000.
    EXPECT_EQ(ViewKit::rangeTitle(1000), u"1000 days"_s);
}
