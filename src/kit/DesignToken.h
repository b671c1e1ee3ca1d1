#pragma once

#include <array>

namespace kivo {

// The named colours every view takes its text colours, fills and borders from.
enum class ColorToken {
    canvas,
    sidebar,
    surface1,
    surface2,
    hairline,
    hairlineStrong,
    selection,
    textPrimary,
    textSecondary,
    textTertiary,
    accent,
    onAccent,
    positive,
    negative,
    caution,
};

// The type scale every view takes its text styles from.
enum class FontToken { hero, lead, tileValue, title, body, bodyMedium, caption, captionDigits };

// 8-bit sRGB components and an opacity between 0 and 1.
struct Rgba
{
    int red = 0;
    int green = 0;
    int blue = 0;
    double alpha = 1;

    constexpr bool operator==(const Rgba &) const = default;
};

// A system font at a fixed size (points, drawn 1:1 as pixels).
struct FontSpec
{
    int size = 13;
    bool medium = false;
    // Every digit the same width, so changing figures do not jitter.
    bool monospacedDigits = false;

    constexpr bool operator==(const FontSpec &) const = default;
};

namespace DesignToken {

inline constexpr std::array<ColorToken, 15> colors{
    ColorToken::canvas,        ColorToken::sidebar,        ColorToken::surface1,  ColorToken::surface2,
    ColorToken::hairline,      ColorToken::hairlineStrong, ColorToken::selection, ColorToken::textPrimary,
    ColorToken::textSecondary, ColorToken::textTertiary,   ColorToken::accent,    ColorToken::onAccent,
    ColorToken::positive,      ColorToken::negative,       ColorToken::caution,
};

inline constexpr std::array<FontToken, 8> fonts{
    FontToken::hero, FontToken::lead,       FontToken::tileValue, FontToken::title,
    FontToken::body, FontToken::bodyMedium, FontToken::caption,   FontToken::captionDigits,
};

constexpr Rgba rgba(ColorToken token)
{
    switch (token) {
    case ColorToken::canvas: return {18, 18, 17, 1};
    case ColorToken::sidebar: return {13, 13, 12, 1};
    case ColorToken::surface1: return {27, 27, 26, 1};
    case ColorToken::surface2: return {34, 34, 32, 1};
    case ColorToken::hairline: return {255, 255, 255, 0.07};
    case ColorToken::hairlineStrong: return {255, 255, 255, 0.10};
    case ColorToken::selection: return {255, 255, 255, 0.07};
    case ColorToken::textPrimary: return {244, 243, 238, 1};
    case ColorToken::textSecondary: return {154, 152, 144, 1};
    case ColorToken::textTertiary: return {107, 106, 100, 1};
    case ColorToken::accent: return {240, 136, 62, 1};
    case ColorToken::onAccent: return {18, 18, 17, 1};
    case ColorToken::positive: return {127, 182, 133, 1};
    case ColorToken::negative: return {229, 128, 107, 1};
    case ColorToken::caution: return {217, 165, 91, 1};
    }
    return {};
}

constexpr FontSpec font(FontToken token)
{
    switch (token) {
    case FontToken::hero: return {30, true, true};
    case FontToken::lead: return {22, true, true};
    case FontToken::tileValue: return {16, true, true};
    case FontToken::title: return {15, true, false};
    case FontToken::body: return {13, false, false};
    case FontToken::bodyMedium: return {13, true, false};
    case FontToken::caption: return {11, false, false};
    case FontToken::captionDigits: return {11, false, true};
    }
    return {};
}

// The token's name as the code spells it; the style sheet selects on it.
const char *name(ColorToken token);

} // namespace DesignToken

} // namespace kivo
