#include "session/OptionalRead.h"

#include "kit/ViewJSON.h"

namespace kivo {

QCoro::Task<std::optional<QJsonValue>> optionalRead(APIReading &api, QString path, QueryItems query,
                                                    QString brandID)
{
    NativeAPIResponse answer;
    try {
        answer = co_await api.response(std::move(path), std::move(query));
    } catch (...) {
        co_return std::nullopt;
    }
    const auto parsed = parseJSON(answer.data, true);
    co_return ViewJSON::forBrand(parsed.value_or(QJsonValue(QJsonValue::Undefined)), brandID);
}

} // namespace kivo
