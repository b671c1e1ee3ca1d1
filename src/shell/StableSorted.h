#pragma once

#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

namespace kivo {

// Sorts a copy so that elements the predicate does not order keep the order they
// arrived in, whatever the underlying sort does with ties: ranked lists re-sorted
// after a reload with the same data show the same order.
template<typename T, typename Before>
QList<T> stableSorted(const QList<T> &items, Before before)
{
    std::vector<std::pair<const T *, qsizetype>> indexed;
    indexed.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        indexed.emplace_back(&items[i], i);
    std::sort(indexed.begin(), indexed.end(), [&before](const auto &a, const auto &b) {
        if (before(*a.first, *b.first))
            return true;
        return !before(*b.first, *a.first) && a.second < b.second;
    });
    QList<T> sorted;
    sorted.reserve(items.size());
    for (const auto &[item, position] : indexed)
        sorted.append(*item);
    return sorted;
}

} // namespace kivo
