#pragma once

#include <QtGlobal>

namespace kivo {

// The one rule every loading store follows for answers that arrive late: each load
// takes a number before its first suspension, and writes what it brings only while
// that number is still the store's. A newer load that replaces the older one takes a
// new number; a clear (a sign-out, another choice) drops every load under way.
// Main thread only, like the stores.
class LoadGeneration
{
public:
    using Number = quint64;

    // A load that replaces any under way: theirs no longer count.
    Number begin() { return ++m_current; }
    // A load that runs beside others (another business, a goal line read after the
    // figures): it counts until the next begin or drop.
    Number join() const { return m_current; }
    // Every load under way is overtaken.
    void drop() { ++m_current; }
    bool isCurrent(Number number) const { return number == m_current; }

private:
    Number m_current = 0;
};

} // namespace kivo
