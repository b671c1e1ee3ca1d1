/*
 * Turns the backend's readiness answer for one business into a checked context, and into the
 * period that screens load first. Two paths meet in decode: lookUp answers from the shared map or
 * reads, stores a success and turns a failed read into nothing, while fetch reads on each call and
 * lets failures through. Both pass the requested ID down to decode, so an answer about another
 * business is neither stored nor shown.
 */
#include "metrics/BusinessContext.h"

#include "kit/DecodingError.h"
#include "kit/ViewJSON.h"
#include "metrics/ReportContextError.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Outside the coroutines: GCC 12 may destroy temporaries of a full-expression holding
// a co_await twice.
const QString &readinessPath()
{
    static const QString path = u"/brain/recovery/readiness"_s;
    return path;
}

QCoro::Task<APIResponse> readReadiness(APIReading &api, const QString &brandID)
{
    return api.response(readinessPath(), brandQuery(brandID));
}

// Compares against plain A to Z, so "usd" and "US$" both fail and decode leaves the currency
// unset.
bool isCurrencyCode(const QString &text)
{
    if (text.size() != 3)
        return false;
    for (const QChar c : text) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

// Works in two passes with different strictness: one element that is not an object empties the
// whole list, while an object without a text source or last_sync_at loses only its own line. An
// entry with source "shop", last_sync_at "T1" and no state becomes "shop: T1 (unknown)".
QStringList sourceSyncLines(const QJsonValue &sources)
{
    QStringList lines;
    if (!sources.isArray())
        return lines;
    const auto elements = sources.toArray();
    for (const auto &element : elements) {
        if (!element.isObject())
            return {};
    }
    for (const auto &element : elements) {
        const auto entry = element.toObject();
        const auto source = entry.value("source"_L1);
        const auto lastSync = entry.value("last_sync_at"_L1);
        if (!source.isString() || !lastSync.isString())
            continue;
        const auto state = entry.value("state"_L1);
        lines.append(source.toString() + ": "_L1 + lastSync.toString() + " ("_L1
                     + (state.isString() ? state.toString() : u"unknown"_s) + QLatin1Char(')'));
    }
    return lines;
}

} // namespace

BusinessReportContext BusinessReportContext::decode(const QByteArray &body, const QString &expectedBrandID)
{
    const auto parsed = parseJSON(body);
    if (!parsed)
        throw DecodingError(DecodingError::Kind::malformed);
    const auto data = parsed->toObject().value("data"_L1);
    // For JSON that is not an object, toObject() gives an empty object, so the lookup before this
    // check is harmless and the case ends here as an unconfirmed context, not as a DecodingError.
    if (!parsed->isObject() || !data.isObject())
        throw ReportContextError::unconfirmedContext();
    const auto object = data.toObject();
    const auto brandID = object.value("brand_id"_L1);
    const auto timezone = object.value("timezone"_L1);
    // The zone is tried out here because fetch builds its window from it; a name that ReportWindow
    // cannot resolve must not get into a context.
    if (!brandID.isString() || brandID.toString() != expectedBrandID || !timezone.isString()
        || !ReportWindow::timeZone(timezone.toString()))
        throw ReportContextError::unconfirmedContext();
    const auto currency = object.value("currency"_L1);
    return BusinessReportContext{
        brandID.toString(),
        timezone.toString(),
        currency.isString() && isCurrencyCode(currency.toString()) ? std::optional(currency.toString()) : std::nullopt,
        sourceSyncLines(object.value("sources"_L1)),
    };
}

QCoro::Task<std::optional<BusinessReportContext>> BusinessContexts::context(APIReading &api, QString brandID)
{
    return lookUp(m_known, api, std::move(brandID));
}

QCoro::Task<std::optional<BusinessReportContext>> BusinessContexts::lookUp(std::shared_ptr<Known> known,
                                                                           APIReading &api, QString brandID)
{
    // A hit returns before any suspension, so the iterator is never used after another call has
    // changed the map.
    if (const auto found = known->constFind(brandID); found != known->cend())
        co_return *found;
    // Without it the callers fall back to the local zone for this load; the next one reads again.
    auto reading = optionalRead(api, readinessPath(), brandQuery(brandID), [brandID](const APIResponse &answer) {
        return BusinessReportContext::decode(answer.data, brandID);
    });
    auto context = co_await std::move(reading);
    // Two overlapping calls for one business can both miss and both read; the later insert then
    // replaces the earlier entry.
    if (context)
        known->insert(brandID, *context);
    co_return context;
}

QCoro::Task<BusinessPeriod> BusinessPeriod::fetch(APIReading &api, QString brandID, int days)
{
    auto reading = readReadiness(api, brandID);
    const auto answer = co_await std::move(reading);
    auto context = BusinessReportContext::decode(answer.data, brandID);
    // Counts from the server's time in the business's zone, so the device clock plays no part in
    // the call. It has to come before the return below, which moves the context and its timezone
    // away.
    auto window = ReportWindow::make(days, answer.serverTime, context.timezone);
    co_return BusinessPeriod{
        std::move(context),
        std::move(window),
        SourceStatus::decodeList(answer.data),
        parseJSON(answer.data, true),
    };
}

} // namespace kivo
