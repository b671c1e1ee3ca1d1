/*
 * Turns the backend's answers about past report attempts into what the history box and a single
 * reopened attempt show. items reads a whole list from an answer already fetched, while open makes
 * its own request for one attempt and hands the checked answer to pastOf. Both paths share
 * startedOrCompleted and statusWords, so an attempt reads the same in the list and when opened.
 */
#include "insights/ReportHistory.h"

#include "insights/ReportReadiness.h"
#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "session/BrandQuery.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace kivo::ReportHistory {

namespace {

// The end time wins when both are sent; an attempt without a completed_at string falls back to its
// start.
std::optional<QString> startedOrCompleted(const QJsonObject &object)
{
    if (auto completed = ViewJSON::string(object.value(u"completed_at")))
        return completed;
    return ViewJSON::string(object.value(u"started_at"));
}

// The id goes in unescaped, so open checks it with isPathID first.
QString cyclePath(const QString &id)
{
    return u"/brain/recovery/cycles/"_s + id;
}

Past pastOf(const QString &id, const QJsonValue &answer, const std::optional<QString> &zoneID)
{
    const QJsonObject data = ViewJSON::dataOf(answer).toObject();
    Past past;
    past.id = id;
    past.report = InsightsDisplay::parseReport(answer, {});
    // A reason is looked for only when no report could be parsed. A code that blockerLine has no
    // sentence for gets the general one, and an answer without a reason string leaves it unset.
    if (!past.report) {
        if (const auto reason = ViewJSON::string(data.value(u"reason")))
            past.reason = ReportReadiness::blockerLine(*reason).value_or(
                localizedText(u"No report was produced by this attempt."_s));
    }
    past.when = InsightsDisplay::when(startedOrCompleted(data), zoneID);
    past.status = statusWords(ViewJSON::string(data.value(u"status")));
    return past;
}

} // namespace

QString Item::line() const
{
    return localizedText(u"%@ · %@"_s, {when, status});
}

QString Past::heading() const
{
    return localizedText(u"Saved report · %@ · %@"_s, {when, status});
}

bool isPathID(const QString &id)
{
    // The anchored pattern must cover the whole id, so "a/b", an empty id or one of 129 characters
    // fails.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]{1,128}"_s));
    return pattern.match(id).hasMatch();
}

QString statusWords(const std::optional<QString> &status)
{
    if (!status || status->trimmed().isEmpty())
        return localizedText(u"Unknown"_s);
    const QString value = status->trimmed();
    if (value == u"success")
        return localizedText(u"Finished"_s);
    if (value == u"degraded")
        return localizedText(u"Finished with gaps"_s);
    if (value == u"failed")
        return localizedText(u"Couldn’t finish"_s);
    if (value == u"blocked")
        return localizedText(u"Blocked"_s);
    if (value == u"running" || value == u"started")
        return localizedText(u"Still running"_s);
    // A status not listed above is still shown, made readable: "timed_out" becomes "Timed out".
    // The blank check at the top guarantees a first character to raise.
    QString words = value;
    words.replace(u'_', u' ');
    words[0] = words.at(0).toUpper();
    return words;
}

std::optional<QList<Item>> items(const QJsonValue &answer, const std::optional<QString> &zoneID)
{
    const QJsonValue data = ViewJSON::dataOf(answer);
    // No list is told apart from an empty one: the first gives nothing, the second a list without
    // rows.
    if (!data.isArray())
        return std::nullopt;
    QList<Item> rows;
    for (const QJsonObject &record : ViewJSON::records(data)) {
        const auto id = ViewJSON::string(record.value(u"cycle_id"));
        // The id is what an attempt is opened by, so a record without one gets no row.
        if (!id)
            continue;
        Item item;
        item.id = *id;
        item.reportSaved = ViewJSON::isTrue(record.value(u"report_present"));
        item.when = InsightsDisplay::when(startedOrCompleted(record), zoneID);
        item.status = statusWords(ViewJSON::string(record.value(u"status")));
        if (item.reportSaved)
            item.summary = ViewJSON::string(record.value(u"summary"));
        rows.append(item);
    }
    return rows;
}

QCoro::Task<Past> open(APIReading &api, QString brandID, QString id, std::optional<QString> zoneID)
{
    if (!isPathID(id))
        throw URLError(URLError::Code::unsupportedURL);
    const QString path = cyclePath(id);
    const QueryItems query = brandQuery(brandID);
    auto read = api.response(path, query);
    const APIResponse response = co_await std::move(read);
    const auto parsed = parseJSON(response.data, true);
    // Undefined stands for text that did not parse, so the one check below turns down both that
    // and data that is no object.
    const QJsonValue answer = parsed ? ViewJSON::forBrand(*parsed, brandID) : QJsonValue(QJsonValue::Undefined);
    if (answer.isUndefined() || !ViewJSON::dataOf(answer).isObject())
        throw URLError(URLError::Code::cannotParseResponse);
    co_return pastOf(id, answer, zoneID);
}

} // namespace kivo::ReportHistory
