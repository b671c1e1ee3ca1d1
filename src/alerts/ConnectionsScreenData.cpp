/*
 * Loads what the connections cards need for one business with two reads in sequence and turns the
 * answers into a display. The platforms read signals failure by an empty optional and the
 * readiness read by throwing, so one failed read still yields a snapshot. The inputs are kept
 * beside the finished display, which lets viewAt build it again for a later time without another
 * request.
 */
#include "alerts/ConnectionsScreenData.h"

#include "kit/Error.h"
#include "kit/ViewJSON.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

#include <exception>

namespace kivo {

namespace {

// The readiness statuses when the answer is this business's own.
QList<SourceStatus> ownSources(const QByteArray &body, const QString &brandID)
{
    const auto parsed = parseJSON(body, true);
    if (!parsed)
        return {};
    const auto accepted = ViewJSON::forBrand(*parsed, brandID);
    if (accepted.isUndefined())
        return {};
    return SourceStatus::decodeList(body);
}

} // namespace

QCoro::Task<ConnectionsScreenData> ConnectionsScreenData::fetch(APIReading &api, QString brandID, QDateTime now)
{
    auto platformsRead = optionalRead(api, platformsPath, brandQuery(brandID), brandID);
    const std::optional<QJsonValue> platforms = co_await std::move(platformsRead);
    const bool platformsFailed = !platforms;
    // An answer with no usable value counts as no platforms, not as a failure.
    std::optional<QJsonValue> platformsValue;
    if (platforms && !platforms->isUndefined())
        platformsValue = *platforms;

    std::exception_ptr readinessError;
    QList<SourceStatus> sources;
    try {
        auto readinessRead = api.response(readinessPath, brandQuery(brandID));
        const APIResponse readiness = co_await std::move(readinessRead);
        sources = ownSources(readiness.data, brandID);
    } catch (const Error &) {
        // Errors of another type are not caught here and leave the coroutine at once, even when
        // the platforms were read.
        readinessError = std::current_exception();
    }
    // With the platforms at hand, a failed readiness read only leaves the sources empty.
    if (readinessError && platformsFailed)
        std::rethrow_exception(readinessError);

    ConnectionsScreenData data;
    data.view = ConnectionsDisplay::make(platformsValue, sources, brandID, now);
    data.platformsFailed = platformsFailed;
    data.sources = sources;
    data.platforms = platformsValue;
    data.brandID = brandID;
    co_return data;
}

ConnectionsDisplay ConnectionsScreenData::viewAt(const QDateTime &now) const
{
    return ConnectionsDisplay::make(platforms, sources, brandID, now);
}

} // namespace kivo
