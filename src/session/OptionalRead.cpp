/*
 * Supplies the generic optional read with a decoder; an unparsable body becomes an undefined
 * value, distinct from the empty result of a failed read.
 */
#include "session/OptionalRead.h"

#include "kit/ViewJSON.h"

namespace kivo {

QCoro::Task<std::optional<QJsonValue>> optionalRead(APIReading &api, QString path, QueryItems query, QString brandID)
{
    return optionalRead(api, std::move(path), std::move(query), [brandID](const APIResponse &answer) {
        const auto parsed = parseJSON(answer.data, true);
        return ViewJSON::forBrand(parsed.value_or(QJsonValue(QJsonValue::Undefined)), brandID);
    });
}

} // namespace kivo
