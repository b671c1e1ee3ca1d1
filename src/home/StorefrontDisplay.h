#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace kivo {

// The store watchdog card of the Home screen, built from the "/storefront" answer:
// one row per thing the last check looked at, problems first.
namespace StorefrontDisplay {

// How the builders write numbers and times, passed in so that they stay pure.
struct Words
{
    std::function<QString(double)> money;
    std::function<QString(const QString &)> clock;
    std::function<QString(const QString &)> ago;
    std::function<QString(double)> number;

    // Money in the business's currency, times against `now` (asked on every use) in the
    // user's zone, numbers and times in TextLocale's locale.
    static Words live(const std::optional<QString> &currency, std::function<QDateTime()> now = {});
};

struct Row
{
    QString key; // "home", "cart", "cart_form", "products", "ad_pages", "orders", ...
    QString label;
    std::optional<bool> ok; // none: not checked
    QString detail;

    QString id() const { return key; }
    bool operator==(const Row &) const = default;
};

struct Card
{
    QString title;
    QList<Row> rows;
    int problems = 0;
    std::optional<QString> checked;
    // Only before the first check, and then there are no rows.
    std::optional<QString> note;

    // None unless the answer says the watchdog's storage is ready.
    static std::optional<Card> make(const std::optional<QJsonValue> &json, const Words &words);

    bool operator==(const Card &) const = default;
};

// The rows of one check, in their fixed order.
QList<Row> rows(const QJsonObject &check, const Words &words);

// Up to three quoted names: "“A” and “B”", "“A”, “B”, “C” and 2 more".
QString names(const QStringList &names);

// A count as the service's JavaScript writes it: "3" for 3.0, "2.5", "?" for none.
QString jsNumber(std::optional<double> value);

// The time of day of an ISO 8601 date-time, with its day when that is not today; the
// text itself when it does not parse.
QString clock(const QString &text, const QDateTime &now, const QTimeZone &zone, const QString &locale);
QString clock(const QString &text, const QDateTime &now);

// "just now", "5 min ago", "3 h ago", "2 d ago"; "a while ago" when it does not parse.
QString ago(const QString &text, const QDateTime &now);

// A decimal in the locale with at most three fraction digits.
QString number(double value, const QString &locale);

// An ISO 8601 internet date-time with a zone, fractional seconds optional.
std::optional<QDateTime> parseDateTime(const QString &text);

// What the watchdog does, for the card's help symbol.
const QString &help();

} // namespace StorefrontDisplay
} // namespace kivo
