/*
 * Turns the answer's records into the weekday view in two passes: the first collects the usable
 * days and the index of the best one, the second writes the cells. The title, the empty flag and
 * the marked cell all follow from that one index, so they agree. The day names come from two
 * tables filled once and keyed by the day as the answer sends it.
 */
#include "ads/WeekdayDisplay.h"

#include "kit/JSFixed.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "metrics/Money.h"

#include <QJsonObject>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Serves both as the lookup keys and as the short names passed to the translation, so changing an
// entry changes both.
const QStringList dayKeys{u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s, u"Sun"_s};

// Pairs names with dayKeys by position: the list needs one name per key, in the same Monday to
// Sunday order.
QHash<QString, QString> localizedTable(const QStringList &names)
{
    QHash<QString, QString> table;
    for (qsizetype i = 0; i < dayKeys.size(); ++i)
        table.insert(dayKeys[i], localizedText(names[i]));
    return table;
}

// Only a finite JSON number; numeric strings and booleans read as 0.
double numberOrZero(const QJsonValue &value)
{
    return ViewJSON::number(value).value_or(0);
}

} // namespace

const QHash<QString, QString> &WeekdayDisplay::full()
{
    static const QHash<QString, QString> table = localizedTable(
        {u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s, u"Thursday"_s, u"Friday"_s, u"Saturday"_s, u"Sunday"_s});
    return table;
}

const QHash<QString, QString> &WeekdayDisplay::shortNames()
{
    static const QHash<QString, QString> table = localizedTable(dayKeys);
    return table;
}

QString WeekdayDisplay::fullName(const QString &key)
{
    return full().value(key, key);
}

QString WeekdayDisplay::shortName(const QString &key)
{
    return shortNames().value(key, key);
}

QString WeekdayDisplay::spendText(const Day &day, const std::optional<QString> &currency)
{
    return day.spend > 0 ? Money::compact(day.spend, currency) : localizedText(u"No spend"_s);
}

WeekdayDisplay WeekdayDisplay::make(const QJsonValue &answer)
{
    const QJsonObject object = answer.toObject();
    struct Entry
    {
        QString day;
        double roas;
        double spend;
    };
    QList<Entry> entries;
    for (const QJsonObject &record : ViewJSON::records(object.value(u"data"_s))) {
        const QJsonValue day = record.value(u"day"_s);
        if (!day.isString())
            continue;
        // A day without a usable return or spend stays in the list with 0, so it still gets a
        // cell.
        entries.append({day.toString(), numberOrZero(record.value(u"roas"_s)), numberOrZero(record.value(u"spend"_s))});
    }

    // The earlier day keeps a tie; a later one wins only with a strictly higher return.
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // With Mon at 2.1 and Tue at 3.4, both with spend, and Wed at 9.0 without any, best goes
        // to 0, then 1, and stays there: a day that spent nothing cannot win.
        if (entries[i].spend > 0 && (!best || entries[i].roas > entries[*best].roas))
            best = i;
    }

    WeekdayDisplay view;
    view.empty = !best.has_value();
    view.title = best ? localizedText(u"%@ returns the most: %@×"_s,
                                      {fullName(entries[*best].day), JSFixed::string(entries[*best].roas, 1)})
                      : localizedText(u"No ad spend in the last 30 days"_s);
    const QJsonValue meta = object.value(u"meta"_s);
    // If meta is missing or is not an object, the note falls back to the wording for sales
    // reported by the platforms.
    const bool storeSales = meta.isObject() && ViewJSON::isTrue(meta.toObject().value(u"revenue_authoritative"_s));
    view.note =
        storeSales
            ? localizedText(u"Store sales divided by ad spend, last 30 days."_s)
            : localizedText(u"Uses sales reported by the ad platforms, because no store is connected. Last 30 days."_s);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        // An empty best equals no index, so no day is marked when none had spend.
        view.days.append(
            {entry.day, entry.spend > 0 ? JSFixed::string(entry.roas, 1) + u"×"_s : u"—"_s, entry.spend, best == i});
    }
    return view;
}

} // namespace kivo
