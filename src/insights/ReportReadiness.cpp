/*
 * Puts the readiness answer into sentences for the owner. schedule reads the report days and
 * ownerBlockers the list of blocker codes, each sent through blockerLine, which sorts codes by
 * pattern. Missing or unusable data gives nothing or an empty list, not an error.
 */
#include "insights/ReportReadiness.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo::ReportReadiness {

namespace {

const QString &everyDay()
{
    static const QString sentence = localizedText(u"A new report arrives every day."_s);
    return sentence;
}

const QStringList &dayNames()
{
    // Sunday comes first because the day numbers 0 to 6 index this list directly.
    static const QStringList names = [] {
        QStringList list;
        for (const char *day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
            list.append(localizedText(QString::fromLatin1(day)));
        return list;
    }();
    return names;
}

} // namespace

std::optional<QString> schedule(const QJsonValue &readiness)
{
    const QJsonValue dataValue = ViewJSON::dataOf(readiness);
    if (!dataValue.isObject())
        return std::nullopt;
    const QJsonValue scheduleValue = dataValue.toObject().value(u"report_schedule");
    if (!scheduleValue.isObject())
        return std::nullopt;
    const QJsonObject reportSchedule = scheduleValue.toObject();
    if (!ViewJSON::isTrue(reportSchedule.value(u"allowed")))
        return std::nullopt;

    QList<int> days;
    for (const QJsonValue &element : reportSchedule.value(u"weekdays_utc").toArray()) {
        const auto day = ViewJSON::number(element);
        // Only whole numbers from 0 to 6 pass, so 2.5 or 7 is dropped and dayNames is not read out
        // of range.
        if (day && *day >= 0 && *day <= 6 && std::trunc(*day) == *day)
            days.append(int(*day));
    }
    const QJsonValue cadence = reportSchedule.value(u"cadence");
    // With no usable day left the daily sentence is used as well, so the name list below has at
    // least one entry.
    if ((cadence.isString() && cadence.toString() == u"daily") || days.isEmpty() || days.size() == 7)
        return everyDay();

    QStringList names;
    for (const int day : days)
        names.append(dayNames().at(day));
    // The last name is split off for the "and": days 1, 3 and 5 give "Monday, Wednesday and
    // Friday", while a single day stands alone.
    QString dayText = names.takeLast();
    if (!names.isEmpty())
        dayText = localizedText(u"%@ and %@"_s, {names.join(u", "_s), dayText});
    return localizedText(u"A new report arrives every %@."_s, {dayText});
}

std::optional<QString> blockerLine(const QString &code)
{
    // This pattern is tied to the start of the code, the two below match anywhere in it. It is
    // also tried first, so "meta_error_quota" asks for attention and is not taken for a used-up
    // allowance.
    static const QRegularExpression attention(u"^(shopify|meta)_(missing|stale|error|disconnected|revoked|expired)"_s);
    static const QRegularExpression setup(u"api_key|provider|codex|diagnostics_disabled|business_not_provisioned"_s);
    static const QRegularExpression usedUp(u"limit_reached|budget|quota|billing_owner"_s);
    if (attention.match(code).hasMatch()) {
        const QString name = code.startsWith(u"shopify") ? u"Shopify"_s : u"Meta Ads"_s;
        return localizedText(u"%@ needs attention before the next report. Check Connections."_s, {name});
    }
    if (setup.match(code).hasMatch())
        return localizedText(
            u"Reports are paused while Kivo Ads finishes setup on our side. Nothing is needed from you."_s);
    if (usedUp.match(code).hasMatch())
        return localizedText(u"This month’s AI reports are used up. More arrive when the month resets."_s);
    return std::nullopt;
}

QStringList ownerBlockers(const QJsonValue &readiness)
{
    const QJsonValue dataValue = ViewJSON::dataOf(readiness);
    if (!dataValue.isObject())
        return {};
    QStringList sentences;
    for (const QString &code : ViewJSON::strings(dataValue.toObject().value(u"blockers"))) {
        const auto sentence = blockerLine(code);
        // Different codes can share a sentence, so repeats are judged by the sentence and not by
        // the code.
        if (sentence && !sentences.contains(*sentence))
            sentences.append(*sentence);
    }
    return sentences;
}

} // namespace kivo::ReportReadiness
