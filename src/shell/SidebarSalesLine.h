#pragma once

#include "metrics/PopoverMetrics.h"

#include <QString>

#include <optional>

namespace kivo {

// The texts of the sidebar's line of today's sales.
struct SidebarSalesLine
{
    QString label;
    // The sales figure in whole units, "≈" in front when converted; "—" when the figures
    // are not the store's sales.
    QString value;
    std::optional<QString> change;
    std::optional<QString> currencyCode;
    bool approximate = false;

    bool operator==(const SidebarSalesLine &) const = default;

    // What a screen reader says for the figure: the label, then the value.
    QString spokenFigure() const;

    static SidebarSalesLine make(const PopoverMetrics::Result &result);
};

} // namespace kivo
