#pragma once

#include "metrics/MetricsEnvelope.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace kivo {

// The business's monthly goals against the month so far, projected linearly to the
// month's end: the goal lines of the Home card and the menu-bar panel's one sentence.
namespace GoalsPace {

// Which goal a line is about, in the order lines are built.
enum class Key { monthlyBudget, monthlySales, monthlyProfit, targetROAS, targetCPA };
QString rawValue(Key key);

enum class Tone { good, bad, neutral };

struct Goals
{
    std::optional<double> monthlyBudget;
    std::optional<double> dailyCap; // kept, but no line is built from it
    std::optional<double> targetROAS;
    std::optional<double> targetCPA;
    std::optional<double> monthlySales;
    std::optional<double> monthlyProfit;

    bool operator==(const Goals &) const = default;
};

// The "/goals" answer.
struct View
{
    std::optional<Goals> goals; // none when the owner has set no goals
    QString currency;           // the business currency, for every money text of the lines
    QString today;              // the service's date for the business, "yyyy-MM-dd"
    bool storageReady = false;  // when false the goals are not used

    // None unless the (possibly enveloped) answer is an object with text "currency"
    // and "today" and a Boolean "storage_ready".
    static std::optional<View> decode(const QByteArray &bytes);

    bool operator==(const View &) const = default;
};

// The month-to-date figures.
struct Month
{
    std::optional<double> spend;
    std::optional<double> revenue;
    std::optional<double> profit;
    std::optional<double> purchases;
    bool salesTrusted = false;

    static Month from(const MetricsEnvelope &envelope);

    bool operator==(const Month &) const = default;
};

struct Line
{
    Key key = Key::monthlyBudget;
    QString label;
    QString actual;
    QString goal;
    QString detail;
    Tone tone = Tone::neutral;
    std::optional<double> progress; // 0 to 1; only on the budget, sales and profit lines
    double goalValue = 0;
    double figure = 0; // what the pace is judged on: the projection, or the month's ratio

    // A list holds one line per key.
    QString id() const { return rawValue(key); }

    // The numbers behind the texts do not take part.
    bool operator==(const Line &other) const
    {
        return key == other.key && label == other.label && actual == other.actual && goal == other.goal
               && detail == other.detail && tone == other.tone && progress == other.progress;
    }
};

// The panel's one goal sentence.
struct MenuLine
{
    QString text;
    Tone tone = Tone::neutral;

    bool operator==(const MenuLine &) const = default;
};

struct MonthSoFar
{
    QString start;   // the month's first day, "yyyy-MM-01"
    int elapsed = 0; // days of the month up to and including today
    int days = 0;    // days in the month

    bool operator==(const MonthSoFar &) const = default;
};

// The month's figures, or the error that stopped reading them.
using MonthResult = std::variant<Month, std::exception_ptr>;

struct FetchResult
{
    View view;
    std::optional<MonthResult> month; // none when the month was not read
};

using MoneyText = std::function<QString(double)>;

// Reads the goals, then the month so far when goals are set and stored. Throws only a
// cancelled read: no result when the goals cannot be read, the month's error
// beside the goals when only the month failed.
QCoro::Task<std::optional<FetchResult>> fetch(APIReading &api, QString brandID);

// None unless `today` is a real date written as "yyyy-MM-dd".
std::optional<MonthSoFar> monthSoFar(const QString &today);

// The goal lines in key order; `cash` writes every money amount.
QList<Line> lines(const View &view, const Month &month, const QString &today, const MoneyText &cash);

// The one sentence of the panel: the first off-pace goal, else the first goal, with
// sales before profit before the budget.
std::optional<MenuLine> menuLine(const QList<Line> &lines, const MoneyText &compact);

// The Home goals card: the month's pace, an invitation to set goals, or a failure.
struct Card
{
    enum class Kind { pace, invite, monthFailed };

    Kind kind = Kind::invite;
    // Only for `pace`: the day of the month out of its days, every line, and how many
    // of them are off pace.
    int elapsed = 0;
    int days = 0;
    QList<Line> lines;
    int off = 0;

    static std::optional<Card> make(const std::optional<View> &view, const std::optional<MonthResult> &month,
                                    const MoneyText &cash);

    static QString offLine(int count);
    static const QString &inviteTitle();
    static const QString &inviteBody();
    static const QString &waitingBody();

    bool operator==(const Card &) const = default;
};

} // namespace GoalsPace
} // namespace kivo
