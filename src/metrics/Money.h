#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The money and number texts every screen shows, so one amount reads the same
// everywhere. Pure functions; each builds its own ICU formatter.
//
// A currency is any text; it counts as a code when, trimmed of space separators and
// tabs and upper-cased, it is three letters A to Z. "INR" formats in en_IN (lakh and
// crore grouping), everything else, no code included, in en_US.
namespace Money {

// The currency code of a text as every money function reads it, or none.
std::optional<QString> normalizedCode(const std::optional<QString> &currency);

// Full text: currency style with a code, decimal style without; exactly
// `fractionDigits` digits, rounded half to even ("$1,234.50", "₹12,34,567", "-$200").
QString format(double amount, const std::optional<QString> &currency, int fractionDigits);

// Short text of the menu-bar title and goal lines: "1.2K", "₹1.5L", "-$2.5M".
// Never grouped; the minus is the ASCII hyphen-minus.
QString compact(double amount, const std::optional<QString> &currency);

// Whole-number count, grouped by the currency's locale, rounded half to even.
QString count(double value, const std::optional<QString> &currency);

// The formatter's symbol for the code ("$", "CA$", "₹", "CHF"); empty without a code.
QString symbol(const std::optional<QString> &currency);

// Signed whole percent: "+13%", "0%", "−13%" (U+2212). A non-finite change reads "—".
QString change(double percentage);

// "25% of ad spend"; none unless the total is above 0 and the part at least 0.
std::optional<QString> share(double part, double total);

// "≈" before a converted money text; never before an empty text, "—" or "…". The
// sidebar's sales line and the tray item's title mark their figures the same way.
QString approximately(const QString &text, bool approximate);

} // namespace Money
} // namespace kivo
