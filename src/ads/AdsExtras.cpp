/*
 * Loads three side panels and the switch for ad changes for one business, each read awaited before
 * the next starts. A failed read marks only its own panel, or leaves changes off, and the others
 * still load. The result is then summed up in a log line.
 */
#include "ads/AdsExtras.h"

#include "kit/Log.h"
#include "kit/ViewJSON.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// A panel's answer: none when the read failed, the body was not JSON or it names
// another business.
std::optional<QJsonValue> usable(const std::optional<QJsonValue> &answer)
{
    // A JSON null is not undefined, so it passes as an answer and is left to the panel's own
    // parser.
    if (!answer || answer->isUndefined())
        return std::nullopt;
    return answer;
}

QueryItems weekdaysQuery(const QString &brandID)
{
    QueryItems query = brandQuery(brandID);
    query.insert(u"days"_s, u"30"_s);
    return query;
}

QueryItems audiencesQuery(const QString &brandID)
{
    QueryItems query = brandQuery(brandID);
    query.insert(u"days"_s, u"90"_s);
    query.insert(u"limit"_s, u"5"_s);
    return query;
}

bool changesEnabledIn(const QByteArray &body)
{
    const auto status = ViewJSON::dataObject(body);
    // Without a data object the changes count as off.
    return status && ViewJSON::isTrue(status->value(u"ad_changes_enabled"_s));
}

} // namespace

// The business id is taken by value so that the coroutine keeps its own copy while suspended; api
// and states are references and must outlive the task.
QCoro::Task<AdsExtras> AdsExtras::fetch(APIReading &api, QString brandID, StateLog &states)
{
    AdsExtras extras;

    auto aiRead = optionalRead(api, aiHealthPath, brandQuery(brandID), brandID);
    // A body that make cannot use leaves the panel empty without the failed flag, and the log line
    // tells the two apart.
    if (const auto answer = usable(co_await std::move(aiRead)))
        extras.aiHealth = AIHealthDisplay::make(*answer);
    else
        extras.aiHealthFailed = true;

    auto weekdaysRead = optionalRead(api, weekdaysPath, weekdaysQuery(brandID), brandID);
    if (const auto answer = usable(co_await std::move(weekdaysRead)))
        extras.weekdays = WeekdayDisplay::make(*answer);
    else
        extras.weekdaysFailed = true;

    auto audiencesRead = optionalRead(api, audiencesPath, audiencesQuery(brandID), brandID);
    if (const auto answer = usable(co_await std::move(audiencesRead)))
        extras.audiences = AudienceRow::list(*answer);
    else
        extras.audiencesFailed = true;

    try {
        auto statusRead = api.response(changesStatusPath, QueryItems());
        const APIResponse status = co_await std::move(statusRead);
        extras.changesEnabled = changesEnabledIn(status.data);
    } catch (const Error &) {
        // An Error from this read only switches changes off, so the panels already loaded are
        // still returned.
        extras.changesEnabled = false;
    }

    if (const QString line = extras.logLine(); states.changed(brandID, line))
        qCInfo(logAds, "%s", qUtf8Printable(line));
    co_return extras;
}

QString AdsExtras::logLine() const
{
    // Failure is tested first, because a failed panel is empty too and would otherwise read as
    // "none".
    const QString ai = aiHealthFailed ? u"failed"_s : aiHealth ? u"shown"_s : u"none"_s;
    const QString days = weekdaysFailed ? u"failed"_s : (weekdays && weekdays->empty) ? u"no spend"_s : u"shown"_s;
    const QString people = audiencesFailed ? u"failed"_s : QString::number(audiences ? audiences->size() : 0);
    return u"ads extras: AI status %1, weekdays %2, audiences %3, changes %4"_s.arg(
        ai, days, people, changesEnabled ? u"on"_s : u"off"_s);
}

} // namespace kivo
