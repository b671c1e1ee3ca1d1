#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The return on ad spend by day of the week over the last 30 days, best day marked.
struct WeekdayDisplay
{
    struct Day
    {
        QString day;  // the answer's key, as sent ("Mon" .. "Sun" are known)
        QString roas; // "2.5×", or "—" without spend
        double spend = 0;
        bool best = false;

        QString id() const { return day; }
        bool operator==(const Day &) const = default;
    };

    bool empty = true; // no day had any spend
    QString title;
    QString note;
    QList<Day> days;

    bool operator==(const WeekdayDisplay &) const = default;

    // Day names by key; a key that is not known shows as sent.
    static const QHash<QString, QString> &full();
    static const QHash<QString, QString> &shortNames();
    static QString fullName(const QString &key);
    static QString shortName(const QString &key);

    // A cell's spend line: the compact amount, or "No spend".
    static QString spendText(const Day &day, const std::optional<QString> &currency);

    // Never fails: an unusable answer is an empty view.
    static WeekdayDisplay make(const QJsonValue &answer);
};

} // namespace kivo
