/*
 * Turns one fetched result into the finished texts of the sales line, with amounts in the result's
 * currency.
 */
#include "shell/SidebarSalesLine.h"

#include "kit/LocalizedText.h"
#include "metrics/Money.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

SidebarSalesLine SidebarSalesLine::make(const PopoverMetrics::Result &result)
{
    // Without metadata the sales do not count as the store's: the value becomes a dash, the change
    // stays unset and the line is not marked approximate, even when the result was converted.
    const bool storeSales = result.meta && result.meta->salesAreAuthoritative();
    const auto &revenue = result.data.revenue;
    const bool approximate = result.converted && storeSales;

    SidebarSalesLine line;
    line.label = localizedText(u"Today's sales"_s);
    line.value = Money::approximately(
        storeSales && revenue ? Money::format(revenue->value, result.currency, 0) : u"—"_s, approximate);
    if (storeSales && revenue && revenue->change)
        line.change = Money::change(*revenue->change);
    line.currencyCode = Money::normalizedCode(result.currency);
    line.approximate = approximate;
    return line;
}

QString SidebarSalesLine::spokenFigure() const
{
    return localizedText(u"%@: %@"_s, {label, value});
}

} // namespace kivo
