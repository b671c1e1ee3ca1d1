#pragma once

#include "kit/Error.h"
#include "session/APIReading.h"

#include <QJsonValue>

#include <optional>
#include <type_traits>

namespace kivo {

// One read for an optional part of a screen, decoded by `decode`. Nothing when the read
// or the decoding failed; throws only a cancellation, which ends the whole load.
template<typename Decode>
auto optionalRead(APIReading &api, QString path, QueryItems query, Decode decode)
    -> QCoro::Task<std::optional<std::invoke_result_t<Decode &, const APIResponse &>>>
{
    try {
        auto read = api.response(std::move(path), std::move(query));
        const APIResponse answer = co_await std::move(read);
        co_return decode(answer);
    } catch (const Error &error) {
        if (error.isCancellation())
            throw;
    }
    co_return std::nullopt;
}

// The common case: nothing: the read failed. An undefined value: an answer with no
// usable value (not JSON, or it names another business). Otherwise the whole parsed
// body, still in its envelope.
QCoro::Task<std::optional<QJsonValue>> optionalRead(APIReading &api, QString path, QueryItems query, QString brandID);

} // namespace kivo
