#pragma once

#include "session/Brand.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The menu bar's own choice of business: one business id, or all businesses added up.
namespace PopoverSelection {

// The saved choice (a business id, or PopoverMetrics::allBrandsSelection) when it still holds (all businesses only with
// two or more), else the window's business when the account has it, else the first business, else none.
std::optional<QString> resolve(const std::optional<QString> &saved, const std::optional<QString> &fallback,
                               const QList<Brand> &brands);

} // namespace PopoverSelection
} // namespace kivo
