#pragma once

#include <QString>

#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The small number texts the Home and Sales wording shares.
namespace FigureText {

// What a figure that is not known reads as.
inline const QString noFigure = u"\u2014"_s;

// printf's "%.<digits>f": a point, no grouping, whatever the C library's locale says.
QString fixed(double value, int digits);

// A return on ad spend as "%.2f×": "3.25×".
QString times(double value);

// Rounded half away from zero; none when the result does not fit 64 bits (or for NaN),
// so a nonsense figure is left out rather than worded.
std::optional<qint64> roundedWhole(double value);

} // namespace FigureText
} // namespace kivo
