#pragma once

#include "kit/Error.h"
#include "session/APIReading.h"

#include <QJsonValue>

#include <exception>
#include <optional>
#include <type_traits>

namespace kivo {

// An optional part of a screen may fail without failing the screen, but a cancellation
// ends the whole load: it goes on to the caller.
inline void rethrowIfCancelled(const std::exception_ptr &error)
{
    if (isCancellation(error))
        std::rethrow_exception(error);
}

// One read for an optional part of a screen, decoded by `decode`. Nothing when the read
// or the decoding failed; throws only a cancellation.
template<typename Decode>
auto optionalRead(APIReading &api, QString path, QueryItems query, Decode decode)
    -> QCoro::Task<std::optional<std::invoke_result_t<Decode &, const APIResponse &>>>
{
    try {
        auto read = api.response(std::move(path), std::move(query));
        const APIResponse answer = co_await std::move(read);
        co_return decode(answer);
    } catch (const Error &) {
        rethrowIfCancelled(std::current_exception());
    }
    co_return std::nullopt;
}

// The common case: nothing: the read failed. An undefined value: an answer with no
// usable value (not JSON, or it names another business). Otherwise the whole parsed
// body, still in its envelope.
QCoro::Task<std::optional<QJsonValue>> optionalRead(APIReading &api, QString path, QueryItems query, QString brandID);

} // namespace kivo
