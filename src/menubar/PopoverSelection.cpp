/*
 * Settles which business the popover shows by trying the saved choice, then the fallback, then the
 * first business in the list.
 */
#include "menubar/PopoverSelection.h"

#include "metrics/PopoverMetrics.h"

#include <algorithm>

namespace kivo::PopoverSelection {

std::optional<QString> resolve(const std::optional<QString> &saved, const std::optional<QString> &fallback,
                               const QList<Brand> &brands)
{
    const auto known = [&brands](const std::optional<QString> &id) {
        return id && std::any_of(brands.begin(), brands.end(), [&id](const Brand &b) { return b.brandID == *id; });
    };
    // Tested apart from known() because the all-businesses value is matched as a marker, not
    // looked up among the brand ids.
    if (saved == PopoverMetrics::allBrandsSelection && brands.size() > 1)
        return saved;
    if (known(saved))
        return saved;
    if (known(fallback))
        return fallback;
    if (!brands.isEmpty())
        return brands.first().brandID;
    return std::nullopt;
}

} // namespace kivo::PopoverSelection
