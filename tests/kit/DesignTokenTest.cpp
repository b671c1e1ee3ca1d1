#include "kit/DesignToken.h"
#include "kit/ButtonLook.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kivo;

TEST(DesignTokenTest, TokensNameOneColourTwice)
{
    using DesignToken::rgba;
    EXPECT_EQ(rgba(ColorToken::onAccent), rgba(ColorToken::canvas));
    EXPECT_EQ(rgba(ColorToken::selection), rgba(ColorToken::hairline));
    EXPECT_EQ(rgba(ColorToken::hairline), (Rgba{255, 255, 255, 0.07}));
    EXPECT_EQ(rgba(ColorToken::accent), (Rgba{240, 136, 62, 1}));
    // Every token has its own name for the style sheet.
    QSet<QString> names;
    for (const ColorToken token : DesignToken::colors)
        names.insert(QLatin1String(DesignToken::name(token)));
    EXPECT_EQ(names.size(), static_cast<qsizetype>(DesignToken::colors.size()));
}

TEST(DesignTokenTest, ButtonLooksPressAndFadeByStyle)
{
    struct Case
    {
        ButtonStyle style;
        ColorToken fill;
        ColorToken pressedFill;
        double pressedOpacity;
        double disabledOpacity;
        bool stretches;
    };
    const Case cases[] = {
        {ButtonStyle::accent, ColorToken::accent, ColorToken::accent, 0.85, 1, true},
        {ButtonStyle::quiet, ColorToken::surface1, ColorToken::surface2, 1, 1, false},
        {ButtonStyle::inlineQuiet, ColorToken::surface1, ColorToken::surface2, 1, 0.45, false},
        {ButtonStyle::inlineAccent, ColorToken::accent, ColorToken::accent, 0.85, 0.45, false},
    };
    for (const Case &c : cases) {
        const ButtonLook look = ButtonLooks::of(c.style);
        EXPECT_EQ(look.fill, c.fill) << ButtonLooks::name(c.style);
        EXPECT_EQ(look.pressedFill, c.pressedFill) << ButtonLooks::name(c.style);
        EXPECT_DOUBLE_EQ(look.pressedFillOpacity, c.pressedOpacity) << ButtonLooks::name(c.style);
        EXPECT_DOUBLE_EQ(look.disabledOpacity, c.disabledOpacity) << ButtonLooks::name(c.style);
        EXPECT_EQ(look.stretches, c.stretches) << ButtonLooks::name(c.style);
    }
    EXPECT_EQ(inlineButtonStyle(true), ButtonStyle::inlineAccent);
    EXPECT_EQ(inlineButtonStyle(false), ButtonStyle::inlineQuiet);
}
