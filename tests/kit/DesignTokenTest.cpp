/*
 * Pins the colour tokens and the button looks built on them, then checks that focus rings stand
 * out. The first two tests compare against literal values, so a deliberate change of palette or
 * style has to be repeated here. The last one works from the tokens themselves: a button's fill is
 * laid over a surface, ring and result are turned into luminances, and their ratio has to reach 3.
 */
#include "kit/DesignToken.h"
#include "kit/ButtonLook.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace kivo;

TEST(DesignTokenTest, TokensNameOneColourTwice)
{
    using DesignToken::rgba;
    // These pairs are separate tokens that share a colour, so changing just one of a pair fails
    // here.
    EXPECT_EQ(rgba(ColorToken::onAccent), rgba(ColorToken::canvas));
    EXPECT_EQ(rgba(ColorToken::selection), rgba(ColorToken::hairline));
    EXPECT_EQ(rgba(ColorToken::hairline), (Rgba{255, 255, 255, 0.07}));
    EXPECT_EQ(rgba(ColorToken::accent), (Rgba{240, 136, 62, 1}));
    // Every token has its own name for the style sheet.
    QSet<QString> names;
    for (const ColorToken token : DesignToken::colors)
        names.insert(QLatin1String(DesignToken::name(token)));
    // The set drops repeats, so two tokens with one name would make it smaller than the list.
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
    // The accent styles keep their fill when pressed and fade it to 0.85, the quiet ones move to
    // another surface at full opacity. Only the inline styles fade when disabled.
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

namespace {

// WCAG 2 relative luminance and contrast ratio of opaque sRGB colours.
double luminance(const Rgba &c)
{
    // Scales a channel to 0 to 1 and undoes the sRGB curve, because the weights below apply to
    // linear light. They add up to 1, so white gives 1 and black 0.
    const auto linear = [](int value) {
        const double s = value / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrast(const Rgba &a, const Rgba &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White against
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A token as it shows on an opaque surface.
Rgba on(ColorToken token, ColorToken surface)
{
    const Rgba top = DesignToken::rgba(token);
    const Rgba under = DesignToken::rgba(surface);
    // Rounds to the nearest whole channel value: 255 at alpha 0.07 over 0 is 17.85 and becomes 18.
    const auto mix = [&](int t, int u) { return int(std::lround(t * top.alpha + u * (1 - top.alpha))); };
    return {mix(top.red, under.red), mix(top.green, under.green), mix(top.blue, under.blue), 1};
}

} // namespace

TEST(DesignTokenTest, AFocusRingStandsAtLeastThreeToOneAgainstWhatItIsDrawnOn)
{
    const ColorToken surfaces[] = {ColorToken::canvas, ColorToken::sidebar, ColorToken::surface1, ColorToken::surface2};
    for (const ButtonStyle style : ButtonLooks::all) {
        const Rgba ring = DesignToken::rgba(ButtonLooks::focusRing(style));
        for (const ColorToken surface : surfaces) {
            // The fill is blended first because luminance ignores alpha and would misjudge a
            // translucent one.
            const double ratio = contrast(ring, on(ButtonLooks::of(style).fill, surface));
            EXPECT_GE(ratio, 3.0) << ButtonLooks::name(style) << " on " << DesignToken::name(surface);
        }
    }
    for (const ColorToken surface : surfaces) {
        EXPECT_GE(contrast(DesignToken::rgba(ButtonLooks::controlFocusRing), DesignToken::rgba(surface)), 3.0)
            << DesignToken::name(surface);
    }
}
