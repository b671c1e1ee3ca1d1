#include "StandInModelParts.h"

#include "metrics/DisplayCurrencyChoices.h"

namespace kivo::test {

// The service's table holds every currency the client's display-currency menus offer: the
// fixture's rates, and for a currency it lacks a rate of its own drawn from the code.
std::optional<StandInModel::Reply> StandInModel::Impl::rates(TimePoint now)
{
    auto answer = fixture("fx/rates", "", now);
    if (!answer)
        return std::nullopt;
    QJsonObject data = answer->value(qs("data")).toObject();
    QJsonObject table = data.value(qs("rates")).toObject();
    QStringList offered = DisplayCurrencyChoices::quick(DisplayCurrencyChoices::localeCurrency());
    offered += DisplayCurrencyChoices::all();
    for (const QString &code : offered) {
        if (table.contains(code))
            continue;
        // Between about 0.3 and 3,000 a dollar, to four significant digits.
        Draw draw(fnv1a(code.toStdString()));
        const double rate = std::pow(10.0, draw.between(-0.5, 3.5));
        const double scale = std::pow(10.0, 3 - std::floor(std::log10(rate)));
        table.insert(code, std::round(rate * scale) / scale);
    }
    data.insert(qs("rates"), table);
    answer->insert(qs("data"), data);
    return ok(*answer);
}

} // namespace kivo::test
