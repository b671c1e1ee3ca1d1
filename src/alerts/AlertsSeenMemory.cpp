/*
 * Keeps seen ids in a hash by business; an empty set once saved reads back as a set, not as
 * nothing.
 */
#include "alerts/AlertsSeenMemory.h"

namespace kivo {

std::optional<QSet<QString>> AlertsSeenMemory::seen(const QString &brandID) const
{
    const auto found = store.constFind(brandID);
    if (found == store.cend())
        return std::nullopt;
    return *found;
}

void AlertsSeenMemory::save(const QSet<QString> &ids, const QString &brandID)
{
    store.insert(brandID, ids);
}

} // namespace kivo
