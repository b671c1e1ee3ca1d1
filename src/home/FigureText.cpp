/*
 * Turns doubles into short texts and whole numbers, with a fallback for values that cannot be
 * written or held.
 */
#include "home/FigureText.h"

#include "kit/ViewJSON.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kivo::FigureText {

QString fixed(double value, int digits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The largest double has 309 digits before its point, so 400 characters also leave room for a
    // sign and ordinary decimals.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    if (error != std::errc())
        return QString::number(value);
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

QString times(double value)
{
    return fixed(value, 2) + QChar(0x00D7);
}

std::optional<qint64> roundedWhole(double value)
{
    return exactInteger(std::round(value));
}

} // namespace kivo::FigureText
