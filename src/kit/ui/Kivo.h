#pragma once

#include "kit/DesignToken.h"

#include <QColor>
#include <QFont>

// The design tokens as Qt values. Widgets take colours from the theme's style sheet by
// token name (see Theme.h); these are for the few pieces that paint themselves.
namespace kivo::Kivo {

constexpr QColor toColor(Rgba value)
{
    // 16-bit channels keep the white overlays' opacities exact.
    return QColor(QColor::Rgb, static_cast<ushort>(value.alpha * 65535 + 0.5), static_cast<ushort>(value.red * 0x101),
                  static_cast<ushort>(value.green * 0x101), static_cast<ushort>(value.blue * 0x101));
}

constexpr QColor color(ColorToken token)
{
    return toColor(DesignToken::rgba(token));
}

inline constexpr QColor canvas = color(ColorToken::canvas);
inline constexpr QColor sidebar = color(ColorToken::sidebar);
inline constexpr QColor surface1 = color(ColorToken::surface1);
inline constexpr QColor surface2 = color(ColorToken::surface2);
inline constexpr QColor hairline = color(ColorToken::hairline);
inline constexpr QColor hairlineStrong = color(ColorToken::hairlineStrong);
inline constexpr QColor selection = color(ColorToken::selection);
inline constexpr QColor textPrimary = color(ColorToken::textPrimary);
inline constexpr QColor textSecondary = color(ColorToken::textSecondary);
inline constexpr QColor textTertiary = color(ColorToken::textTertiary);
inline constexpr QColor accent = color(ColorToken::accent);
inline constexpr QColor onAccent = color(ColorToken::onAccent);
inline constexpr QColor positive = color(ColorToken::positive);
inline constexpr QColor negative = color(ColorToken::negative);
inline constexpr QColor caution = color(ColorToken::caution);

// The colour with its opacity scaled by `opacity` (0 to 1).
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The type scale: the system font at fixed pixel sizes. Made once, on first use, after
// the application object exists.
namespace Fonts {

// The family of the type scale: the system font's, named so that it is the same face
// under every locale's language.
QString face();

const QFont &font(FontToken token);

inline const QFont &hero()
{
    return font(FontToken::hero);
}
inline const QFont &lead()
{
    return font(FontToken::lead);
}
inline const QFont &tileValue()
{
    return font(FontToken::tileValue);
}
inline const QFont &title()
{
    return font(FontToken::title);
}
inline const QFont &body()
{
    return font(FontToken::body);
}
inline const QFont &bodyMedium()
{
    return font(FontToken::bodyMedium);
}
inline const QFont &caption()
{
    return font(FontToken::caption);
}
inline const QFont &captionDigits()
{
    return font(FontToken::captionDigits);
}

// The same font with digits of one width.
QFont monospacedDigits(const QFont &font);

// True when all ten digits of the font have the same advance.
bool hasTabularDigits(const QFont &font);

} // namespace Fonts

} // namespace kivo::Kivo
