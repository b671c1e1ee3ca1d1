/*
 * Checks the service's rates, converts between currencies with them and moves them to and from the
 * stored form. decode filters and normalizes the rates, and factor relies on that when it looks up
 * normalized codes and divides. The stored form goes back in through fromStoredForm, which checks
 * only the shape and answers failures with none instead of an error.
 */
#include "metrics/ExchangeTable.h"

#include "kit/DecodingError.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "metrics/Money.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString usd = u"USD"_s;

// An object of numbers, as the answer's and the stored form's "rates" are.
QMap<QString, double> numbersByKey(const QJsonObject &object)
{
    // A single value that is not a number fails the whole object, and the error names its key.
    QMap<QString, double> numbers;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isDouble())
            throw DecodingError(DecodingError::Kind::malformed, it.key());
        numbers.insert(it.key(), it.value().toDouble());
    }
    return numbers;
}

} // namespace

QString ExchangeTable::Malformed::description() const
{
    return localizedText(u"The exchange rates could not be read."_s);
}

ExchangeTable ExchangeTable::decode(const QByteArray &bytes)
{
    const auto document = parseJSON(bytes);
    if (!document || !document->isObject())
        throw DecodingError(DecodingError::Kind::malformed);
    const QJsonValue dataValue = document->toObject().value(u"data"_s);
    if (!dataValue.isObject())
        throw DecodingError(dataValue.isUndefined() || dataValue.isNull() ? DecodingError::Kind::missing
                                                                          : DecodingError::Kind::malformed,
                            u"data"_s);
    const QJsonObject data = dataValue.toObject();

    const auto base = StrictJSON::optionalString(data, u"base"_s);
    const auto updatedAt = StrictJSON::optionalString(data, u"updated_at"_s);
    const QJsonValue ratesValue = data.value(u"rates"_s);
    // Rates that are absent or null stay unset and end as Malformed below; rates of another type
    // are a DecodingError.
    std::optional<QMap<QString, double>> answered;
    if (ratesValue.isObject())
        answered = numbersByKey(ratesValue.toObject());
    else if (!ratesValue.isUndefined() && !ratesValue.isNull())
        throw DecodingError(DecodingError::Kind::malformed, u"rates"_s);

    // The base is upper-cased but deliberately not trimmed.
    if (!base || base->toUpper() != usd || !answered)
        throw Malformed();

    ExchangeTable table;
    // Unusable entries are skipped without failing the answer. When two keys normalize to the same
    // code, the first in the map's key order stays.
    for (auto it = answered->cbegin(); it != answered->cend(); ++it) {
        const auto code = Money::normalizedCode(it.key());
        if (code && std::isfinite(it.value()) && it.value() > 0 && !table.rates.contains(*code))
            table.rates.insert(*code, it.value());
    }
    // Comes after the loop so that it replaces whatever the service sent for the dollar: {"USD":
    // 0.9, "EUR": 0.8} is kept as USD 1 and EUR 0.8.
    table.rates.insert(usd, 1.0);
    // One entry means the dollar alone, which can convert nothing.
    if (table.rates.size() < 2)
        throw Malformed();
    table.updatedAt = updatedAt;
    return table;
}

QJsonObject ExchangeTable::storedForm() const
{
    QJsonObject ratesObject;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it)
        ratesObject.insert(it.key(), it.value());
    // These key names must match those in fromStoredForm, or tables already saved stop loading.
    // Note "updatedAt" here against "updated_at" in the answer.
    QJsonObject stored{{u"rates"_s, ratesObject}};
    if (updatedAt)
        stored.insert(u"updatedAt"_s, *updatedAt);
    return stored;
}

std::optional<ExchangeTable> ExchangeTable::fromStoredForm(const QJsonValue &stored)
{
    if (!stored.isObject())
        return std::nullopt;
    const QJsonObject object = stored.toObject();
    const QJsonValue ratesValue = object.value(u"rates"_s);
    if (!ratesValue.isObject())
        return std::nullopt;
    try {
        ExchangeTable table;
        table.rates = numbersByKey(ratesValue.toObject());
        table.updatedAt = StrictJSON::optionalString(object, u"updatedAt"_s);
        return table;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

std::optional<double> ExchangeTable::factor(const std::optional<QString> &from, const std::optional<QString> &to) const
{
    const auto source = Money::normalizedCode(from);
    const auto target = Money::normalizedCode(to);
    if (!source || !target)
        return std::nullopt;
    // Answered before the lookup, so a currency missing from the table still converts to itself.
    if (*source == *target)
        return 1.0;
    const auto sourceRate = rates.constFind(*source);
    const auto targetRate = rates.constFind(*target);
    if (sourceRate == rates.cend() || targetRate == rates.cend())
        return std::nullopt;
    // Both rates are units per dollar, so the dollar cancels out. With EUR at 0.8, EUR to USD is 1
    // / 0.8 = 1.25, and 80 euros become 100 dollars.
    return *targetRate / *sourceRate;
}

} // namespace kivo
