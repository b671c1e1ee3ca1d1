#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The blended return on ad spend of Home: store sales over Meta and Google spend.
namespace MERPresentation {

// None unless the sales are authoritative, revenue is at least 0 and spend above 0.
std::optional<double> value(std::optional<double> revenue, std::optional<double> spend, bool authoritative);

// The figure's help text.
const QString &definition();

} // namespace MERPresentation
} // namespace kivo
