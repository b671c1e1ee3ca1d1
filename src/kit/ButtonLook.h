#pragma once

#include "kit/DesignToken.h"

#include <array>
#include <optional>

namespace kivo {

// The kit's three button styles; the inline style comes in a quiet and an accent look.
enum class ButtonStyle { accent, quiet, inlineQuiet, inlineAccent };

inline constexpr ButtonStyle inlineButtonStyle(bool accent)
{
    return accent ? ButtonStyle::inlineAccent : ButtonStyle::inlineQuiet;
}

// How a style decorates a button's label; the theme's style sheet is written from it.
struct ButtonLook
{
    FontToken font;
    ColorToken text;
    int paddingX;
    int paddingY;
    // Takes the full width offered, the label centred; otherwise it fits the label.
    bool stretches;
    ColorToken fill;
    ColorToken pressedFill;
    double pressedFillOpacity;
    // A 1-point stroke along the rounded outline; none means no stroke, clear an
    // invisible one that still takes its point.
    enum class Border { none, clear, hairline } border;
    // The whole button's opacity while disabled.
    double disabledOpacity;

    constexpr bool operator==(const ButtonLook &) const = default;
};

namespace ButtonLooks {

inline constexpr int cornerRadius = 6;

inline constexpr std::array<ButtonStyle, 4> all{ButtonStyle::accent, ButtonStyle::quiet, ButtonStyle::inlineQuiet,
                                                ButtonStyle::inlineAccent};

constexpr ButtonLook of(ButtonStyle style)
{
    using B = ButtonLook::Border;
    switch (style) {
    case ButtonStyle::accent:
        return {FontToken::bodyMedium, ColorToken::onAccent, 12,   6,       true,
                ColorToken::accent,    ColorToken::accent,   0.85, B::none, 1};
    case ButtonStyle::quiet:
        return {FontToken::body,      ColorToken::textPrimary, 10, 5,           false,
                ColorToken::surface1, ColorToken::surface2,    1,  B::hairline, 1};
    case ButtonStyle::inlineQuiet:
        return {FontToken::body,      ColorToken::textPrimary, 12, 5,           false,
                ColorToken::surface1, ColorToken::surface2,    1,  B::hairline, 0.45};
    case ButtonStyle::inlineAccent:
        return {FontToken::bodyMedium, ColorToken::onAccent, 12,   5,        false,
                ColorToken::accent,    ColorToken::accent,   0.85, B::clear, 0.45};
    }
    return of(ButtonStyle::quiet);
}

// The ring that marks the button holding the keyboard focus, drawn inside its outline:
// the accent, or on an accent fill the colour of the text on it, so that it stands at
// least 3:1 against what it is drawn on.
constexpr ColorToken focusRing(ButtonStyle style)
{
    return of(style).fill == ColorToken::accent ? ColorToken::onAccent : ColorToken::accent;
}
// The ring around any other control with the focus, on the dark surfaces.
inline constexpr ColorToken controlFocusRing = ColorToken::accent;
inline constexpr int focusRingWidth = 2;

// The name the style sheet selects the style by.
const char *name(ButtonStyle style);

} // namespace ButtonLooks

} // namespace kivo
