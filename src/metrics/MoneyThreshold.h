#pragma once

#include "metrics/ExchangeTable.h"

#include <QHash>
#include <QString>

#include <optional>

namespace kivo {

// Amounts written in Indian rupees (the Ads screen's verdict thresholds) in another
// currency. A fixed table serves the common currencies so that the thresholds do not
// move with the day's rates; the live table only fills in the rest.
namespace MoneyThreshold {

inline constexpr double rupeesPerDollar = 96.73;

// Units per US dollar of the 28 currencies with fixed thresholds.
const QHash<QString, double> &perDollar();

double fromRupees(double amount, const std::optional<QString> &currency, const std::optional<ExchangeTable> &table);

} // namespace MoneyThreshold
} // namespace kivo
