/*
 * Reads the signed-in user and the active brands for a session restore. Both go through
 * boundedRead, which starts the request and a timer on one shared OneShot and waits for whichever
 * settles it first. Only a body that arrived in time is decoded, back in the calling coroutine, so
 * timeouts, request errors and decoding errors all reach the caller as exceptions.
 */
#include "session/RestoreReads.h"

#include "kit/DecodingError.h"
#include "kit/Log.h"
#include "kit/OneShot.h"
#include "kit/ViewJSON.h"
#include "platform/Clock.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo::RestoreReads {

namespace {

// The user may come bare, as {"user": …}, {"data": …} or {"data": {"user": …}}.
User userFrom(const QByteArray &body)
{
    const auto document = parseJSON(body);
    if (!document)
        throw DecodingError(DecodingError::Kind::malformed, u"/auth/me"_s);
    // Valid JSON that is no object, such as an array, goes on as an empty object for User::decode
    // to judge.
    QJsonObject object = document->isObject() ? document->toObject() : QJsonObject();
    if (const QJsonValue data = object.value("data"_L1); data.isObject())
        object = data.toObject();
    // Looked up after "data", so {"data": {"user": …}} loses both wrappers.
    if (const QJsonValue user = object.value("user"_L1); user.isObject())
        object = user.toObject();
    return User::decode(object);
}

// A fast answer does not stop the sleep; it runs out and then fails a OneShot already settled.
QCoro::Task<> expire(Clock &clock, std::chrono::milliseconds after, OneShot<QByteArray> once)
{
    auto waiting = clock.sleep(after);
    co_await std::move(waiting);
    once.fail(URLError(URLError::Code::timedOut));
}

// boundedRead does not await this task, so every exception has to go into `once`, or the waiter
// would see only the timeout. It can outlast the limit: `api` must live until the answer, and
// `path` is held by value.
QCoro::Task<> readInto(OneShot<QByteArray> once, APIReading &api, QString path)
{
    try {
        const QueryItems query;
        auto reading = api.response(std::move(path), query);
        const APIResponse answer = co_await std::move(reading);
        once.resolve(answer.data);
    } catch (const Error &) {
        once.reject(std::current_exception());
    } catch (...) {
        qCWarning(logSession, "Kivo Ads session: a restore read failed unexpectedly");
        once.reject(std::current_exception());
    }
}

// The read and its time limit race; whichever ends first settles the answer and the
// other's outcome is dropped.
QCoro::Task<QByteArray> boundedRead(APIReading &api, Clock &clock, std::chrono::milliseconds limit, QString path)
{
    OneShot<QByteArray> once;
    readInto(once, api, std::move(path));
    expire(clock, limit, once);
    co_return co_await once;
}

} // namespace

QCoro::Task<User> user(APIReading &api, Clock &clock, std::chrono::milliseconds limit)
{
    auto reading = boundedRead(api, clock, limit, u"/auth/me"_s);
    const QByteArray body = co_await std::move(reading);
    co_return userFrom(body);
}

QCoro::Task<QList<Brand>> activeBrands(APIReading &api, Clock &clock, std::chrono::milliseconds limit)
{
    auto reading = boundedRead(api, clock, limit, u"/brands"_s);
    const QByteArray body = co_await std::move(reading);
    QList<Brand> kept;
    for (const Brand &brand : BrandsEnvelope::decode(body).data) {
        if (!brand.status || *brand.status == "active"_L1)
            kept.append(brand);
    }
    co_return kept;
}

} // namespace kivo::RestoreReads
