/*
 * Loads the section's data through up to five reads, each awaited before the next starts, and
 * gathers it in one value. The plan, readiness, latest report and operating answers go into
 * InsightsDisplay::make(). The time zone comes from readiness, so history and the report date,
 * which are worded with it, have to follow that read. History also waits for the finished view,
 * because the upgrade situation skips it.
 */
#include "insights/InsightsScreenData.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Stands for an answer that failed, couldn't be parsed or belongs to another business; the display
// code reads it as missing.
const QJsonValue absent(QJsonValue::Undefined);

QueryItems historyQuery(const QString &brandID)
{
    QueryItems query = brandQuery(brandID);
    query.insert(u"limit"_s, QString::number(InsightsScreenData::historyLimit));
    return query;
}

QJsonValue parsed(const QByteArray &body)
{
    return parseJSON(body, true).value_or(absent);
}

// The plan check looks only at the data's own "brand_id".
QJsonValue entitlementFor(const QJsonValue &answer, const QString &brandID)
{
    return ViewJSON::isForBrand(answer, brandID, ViewJSON::BrandMarks::dataOnly) ? answer : absent;
}

QString path(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

QString InsightsScreenData::reportHeading() const
{
    const QString date = reportDate.value_or(localizedText(u"date not recorded"_s));
    return localizedText(u"Latest AI report · %@"_s, {date});
}

QString InsightsScreenData::historyAside()
{
    return localizedText(u"Last %@ attempts"_s, {QString::number(historyLimit)});
}

// The id is taken by value because the coroutine can outlive the caller's string. The api is held
// by reference and must last until the task ends.
QCoro::Task<InsightsScreenData> InsightsScreenData::fetch(APIReading &api, QString brandID)
{
    const QueryItems query = brandQuery(brandID);
    InsightsScreenData data;

    auto entitlementRead =
        optionalRead(api, path("/billing/entitlement"), query,
                     [brandID](const APIResponse &response) { return entitlementFor(parsed(response.data), brandID); });
    const QJsonValue entitlement = (co_await std::move(entitlementRead)).value_or(absent);

    auto readinessRead =
        optionalRead(api, path("/brain/recovery/readiness"), query, [brandID](const APIResponse &response) {
            // One response serves two readers: the checked JSON for the view, and the source list
            // decoded from the same bytes.
            return std::pair(ViewJSON::forBrand(parsed(response.data), brandID),
                             SourceStatus::decodeList(response.data));
        });
    const auto readinessAnswer = co_await std::move(readinessRead);
    const QJsonValue readiness = readinessAnswer ? readinessAnswer->first : absent;
    if (readinessAnswer)
        data.sources = readinessAnswer->second;

    // The one read made without optionalRead, so its failure isn't turned into a missing answer
    // here.
    auto latestRead = api.response(path("/brain/recovery/latest"), query);
    const APIResponse latestResponse = co_await std::move(latestRead);
    const QJsonValue latest = ViewJSON::forBrand(parsed(latestResponse.data), brandID);

    auto operatingRead = optionalRead(api, path("/brain/recovery/operating"), query, brandID);
    const std::optional<QJsonValue> operating = co_await std::move(operatingRead);
    // Recorded apart because make() shows a failed read just like an empty answer.
    data.operatingFailed = !operating.has_value();

    data.view = InsightsDisplay::make(entitlement, readiness, latest, operating.value_or(absent));

    const QJsonValue readinessData = ViewJSON::dataOf(readiness);
    if (readinessData.isObject()) {
        const QJsonValue zone = readinessData.toObject().value(u"timezone");
        if (zone.isString())
            data.timeZone = zone.toString();
    }

    if (data.view.state == InsightsDisplay::State::upgrade) {
        // An empty list, not nothing, so the skipped read doesn't count as failed below.
        data.history = QList<ReportHistory::Item>();
    } else {
        const QueryItems limited = historyQuery(brandID);
        auto historyRead =
            optionalRead(api, path("/brain/recovery/history"), limited,
                         [brandID, zone = data.timeZone](const APIResponse &response) {
                             return ReportHistory::items(ViewJSON::forBrand(parsed(response.data), brandID), zone);
                         });
        // Flattens two layers: a failed read and a list that couldn't be read both end as nothing,
        // and so set historyFailed.
        data.history = (co_await std::move(historyRead)).value_or(std::nullopt);
    }
    data.historyFailed = !data.history.has_value();

    if (data.view.report)
        data.reportDate = InsightsDisplay::when(data.view.report->date, data.timeZone);
    co_return data;
}

} // namespace kivo
