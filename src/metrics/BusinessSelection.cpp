/*
 * Chooses a business by trying IDs in order of preference against the list the account has now. A
 * saved ID that is no longer in the list falls through like an unset one.
 */
#include "metrics/BusinessSelection.h"

namespace kivo::BusinessSelection {

namespace {

std::optional<Brand> withID(const std::optional<QString> &id, const QList<Brand> &available)
{
    if (!id)
        return std::nullopt;
    for (const auto &brand : available) {
        if (brand.brandID == *id)
            return brand;
    }
    return std::nullopt;
}

} // namespace

std::optional<Brand> resolve(const std::optional<QString> &saved, const std::optional<QString> &workspaceBound,
                             const QList<Brand> &available)
{
    if (auto brand = withID(saved, available))
        return brand;
    if (auto brand = withID(workspaceBound, available))
        return brand;
    // Guards first(), which must not be called on an empty list.
    if (available.isEmpty())
        return std::nullopt;
    return available.first();
}

} // namespace kivo::BusinessSelection
