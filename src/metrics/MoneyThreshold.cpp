/*
 * Converts a rupee amount through the US dollar with fixed rates, and turns to the live table only
 * for a code the fixed one lacks. When the currency is unknown or neither table covers it, the
 * rupee amount comes back unchanged.
 */
#include "metrics/MoneyThreshold.h"

#include "metrics/Money.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::MoneyThreshold {

const QHash<QString, double> &perDollar()
{
    static const QHash<QString, double> table = {
        {u"USD"_s, 1.0},     {u"EUR"_s, 0.894694}, {u"GBP"_s, 0.757314}, {u"CAD"_s, 1.42534}, {u"AUD"_s, 1.43858},
        {u"NZD"_s, 1.78733}, {u"CHF"_s, 0.832871}, {u"SEK"_s, 10.0421},  {u"NOK"_s, 9.58397}, {u"DKK"_s, 6.68739},
        {u"PLN"_s, 3.921},   {u"CZK"_s, 21.8547},  {u"HUF"_s, 328.129},  {u"RON"_s, 4.78912}, {u"ILS"_s, 3.06791},
        {u"AED"_s, 3.6725},  {u"SAR"_s, 3.75},     {u"SGD"_s, 1.2804},   {u"HKD"_s, 7.84844}, {u"JPY"_s, 158.227},
        {u"KRW"_s, 1338.69}, {u"MYR"_s, 4.08804},  {u"THB"_s, 33.6951},  {u"IDR"_s, 17870.9}, {u"PHP"_s, 62.8102},
        {u"BRL"_s, 5.00608}, {u"MXN"_s, 18.0939},  {u"ZAR"_s, 16.6895},
    };
    return table;
}

double fromRupees(double amount, const std::optional<QString> &currency, const std::optional<ExchangeTable> &table)
{
    const auto code = Money::normalizedCode(currency);
    if (!code || *code == u"INR"_s)
        return amount;
    // Rupees to dollars to the target, in one step: 9673 rupees in EUR is 9673 * 0.894694 / 96.73
    // = 89.4694. A code found here never reaches the live table, even when one is given.
    if (const auto fixed = perDollar().constFind(*code); fixed != perDollar().cend())
        return amount * *fixed / rupeesPerDollar;
    if (!table)
        return amount;
    const auto factor = table->factor(u"INR"_s, code);
    return factor ? amount * *factor : amount;
}

} // namespace kivo::MoneyThreshold
