/*
 * Tries the candidates in order and returns the first that normalizes to a code, so an unusable
 * choice falls through like an unset one.
 */
#include "metrics/DisplayCurrency.h"

#include "metrics/Money.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::DisplayCurrency {

QString allBrandsTarget(const QSet<QString> &currencies, const std::optional<QString> &preferred,
                        const std::optional<QString> &viewer)
{
    if (const auto code = Money::normalizedCode(preferred))
        return *code;
    // {"EUR"} can decide here; {"EUR", "USD"} goes on to the viewer's currency.
    if (currencies.size() == 1) {
        if (const auto code = Money::normalizedCode(*currencies.cbegin()))
            return *code;
    }
    if (const auto code = Money::normalizedCode(viewer))
        return *code;
    return u"USD"_s;
}

} // namespace kivo::DisplayCurrency
