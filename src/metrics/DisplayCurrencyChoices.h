#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kivo {

// The currencies of the display-currency menus.
namespace DisplayCurrencyChoices {

// The viewer's own currency, then USD, EUR, GBP, INR, AED, SGD, AUD, CAD, JPY; each once.
QStringList quick(const std::optional<QString> &viewer);

// The currency of the current locale, as the settings store it; none when it has no code.
std::optional<QString> localeCurrency();

// Every common ISO 4217 code, sorted; built once.
const QStringList &all();

// "EUR — Euro": the name in the current locale, else in en_US, else the bare code.
QString label(const QString &code);

} // namespace DisplayCurrencyChoices
} // namespace kivo
