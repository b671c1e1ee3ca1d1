#pragma once

#include "kit/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace kivo {

// The service's exchange rates: units of each currency per US dollar.
struct ExchangeTable
{
    // A rates answer that is JSON of the right shape but unusable: another base, no
    // rates, or no usable rate besides the dollar. Never shown to the user.
    class Malformed : public Error
    {
    public:
        QString description() const override;
    };

    // Normalised three-letter codes to finite rates above 0; "USD" is always 1.
    QMap<QString, double> rates;
    std::optional<QString> updatedAt; // as the service sent it

    // The "/fx/rates" answer. Throws DecodingError when it is not of the answer's
    // shape and Malformed when its content is unusable.
    static ExchangeTable decode(const QByteArray &bytes);

    // The form kept in the user defaults: {"rates": {...}, "updatedAt": "..."}.
    QJsonObject storedForm() const;
    // Read back without repeating the answer's checks; none when it does not decode.
    static std::optional<ExchangeTable> fromStoredForm(const QJsonValue &stored);

    // What to multiply an amount in `from` by to get it in `to`: 1 for equal codes,
    // none when either is no code or missing from the table.
    std::optional<double> factor(const std::optional<QString> &from, const std::optional<QString> &to) const;

    bool operator==(const ExchangeTable &) const = default;
};

} // namespace kivo
