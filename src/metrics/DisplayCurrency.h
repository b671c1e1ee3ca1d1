#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace kivo {

namespace DisplayCurrency {

// The currency the figures of all businesses are shown in: the user's choice, else
// the businesses' one currency when they share one, else the viewer's, else USD.
// `currencies` holds one text per kind of currency met (unknown ones included).
QString allBrandsTarget(const QSet<QString> &currencies, const std::optional<QString> &preferred,
                        const std::optional<QString> &viewer);

} // namespace DisplayCurrency
} // namespace kivo
