#include "shell/SidebarSalesLine.h"

#include "kit/LocalizedText.h"
#include "metrics/Money.h"

namespace kivo {

SidebarSalesLine SidebarSalesLine::make(const PopoverMetrics::Result &result)
{
    const bool storeSales = result.meta && result.meta->salesAreAuthoritative();
    const auto &revenue = result.data.revenue;
    const bool approximate = result.converted && storeSales;

    SidebarSalesLine line;
    line.label = localizedText(QStringLiteral("Today's sales"));
    line.value = Money::approximately(
        storeSales && revenue ? Money::format(revenue->value, result.currency, 0) : QStringLiteral("—"), approximate);
    if (storeSales && revenue && revenue->change)
        line.change = Money::change(*revenue->change);
    line.currencyCode = Money::normalizedCode(result.currency);
    line.approximate = approximate;
    return line;
}

QString SidebarSalesLine::spokenFigure() const
{
    return localizedText(QStringLiteral("%@: %@"), {label, value});
}

} // namespace kivo
