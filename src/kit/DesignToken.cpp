/*
 * Maps each colour token to a string literal spelled like its enumerator. The switch has no
 * default, so a compiler that checks enum switches can warn when a new token lacks a name.
 */
#include "kit/DesignToken.h"

namespace kivo::DesignToken {

const char *name(ColorToken token)
{
    switch (token) {
    case ColorToken::canvas: return "canvas";
    case ColorToken::sidebar: return "sidebar";
    case ColorToken::surface1: return "surface1";
    case ColorToken::surface2: return "surface2";
    case ColorToken::hairline: return "hairline";
    case ColorToken::hairlineStrong: return "hairlineStrong";
    case ColorToken::selection: return "selection";
    case ColorToken::textPrimary: return "textPrimary";
    case ColorToken::textSecondary: return "textSecondary";
    case ColorToken::textTertiary: return "textTertiary";
    case ColorToken::accent: return "accent";
    case ColorToken::onAccent: return "onAccent";
    case ColorToken::positive: return "positive";
    case ColorToken::negative: return "negative";
    case ColorToken::caution: return "caution";
    }
    // Only a value outside the enumerators gets here, such as one cast from an integer.
    return "";
}

} // namespace kivo::DesignToken
