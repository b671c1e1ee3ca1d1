/*
 * Compares a business's monthly goals with its figures so far and words the result for a card and
 * a menu line. fetch reads the goals first, because their "today" sets the date range of the
 * second read, the month's figures. lines then projects money totals to the month's end and gives
 * each goal a tone, while the two ratio goals are judged on the month to date. Card::make and
 * menuLine both work from those lines and their tones, so the rules for being off pace live in one
 * place.
 */
#include "metrics/GoalsPace.h"

#include "kit/Error.h"
#include "kit/JSFixed.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "session/BrandQuery.h"
#include "session/JSONBody.h"
#include "session/OptionalRead.h"

#include <QDate>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo::GoalsPace {

namespace {

// A decimal integer with an optional sign and nothing else around it.
std::optional<qint64> decimalInteger(const QString &text)
{
    const qsizetype digitsFrom = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    // The digits are checked by hand because toLongLong alone would accept spaces around the
    // number. What remains for it to refuse is a value too large for 64 bits.
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Month to date against the goal, held between 0 and 1; a zero goal counts as met.
double progressShare(double amount, double goal)
{
    // Dividing by a zero goal gives infinity or NaN, which the next check turns into 1. Otherwise
    // 150 of 100 is held at 1, and a loss of 20 against a goal of 100 at 0.
    const double share = amount / goal;
    if (!std::isfinite(share))
        return 1;
    return std::clamp(share, 0.0, 1.0);
}

QString text(const char16_t *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromUtf16(key), arguments);
}

// Sales and profit read alike: on pace when the projection reaches the goal.
Line reachLine(Key key, const char16_t *label, double amount, double goal, double projection, const MoneyText &cash)
{
    // Reaching the goal exactly is on pace, so the shortfall in the other text is above zero. A
    // profit of 300 by day 10 of 30 projects to 900; against a goal of 1000 that is 100 short.
    const bool onPace = projection >= goal;
    return Line{
        key,
        text(label),
        cash(amount),
        cash(goal),
        onPace ? text(u"On pace for %@", {cash(projection)})
               : text(u"On pace for %@, %@ short", {cash(projection), cash(goal - projection)}),
        onPace ? Tone::good : Tone::bad,
        progressShare(amount, goal),
        goal,
        projection,
    };
}

} // namespace

QString rawValue(Key key)
{
    switch (key) {
    case Key::monthlyBudget: return u"monthlyBudget"_s;
    case Key::monthlySales: return u"monthlySales"_s;
    case Key::monthlyProfit: return u"monthlyProfit"_s;
    case Key::targetROAS: return u"targetROAS"_s;
    case Key::targetCPA: return u"targetCPA"_s;
    }
    // Reached only by a value outside the listed keys.
    return {};
}

std::optional<View> View::decode(const QByteArray &bytes)
{
    const auto parsed = parseJSON(bytes, true);
    if (!parsed)
        return std::nullopt;
    const QJsonValue content = ViewJSON::dataOf(*parsed);
    if (!content.isObject())
        return std::nullopt;
    const QJsonObject object = content.toObject();
    const QJsonValue currency = object.value(u"currency"_s);
    const QJsonValue today = object.value(u"today"_s);
    const QJsonValue storageReady = object.value(u"storage_ready"_s);
    // These three are required, and one of the wrong type rejects the whole answer. Goals are not:
    // a view without them is valid and leads to the invitation card.
    if (!currency.isString() || !today.isString() || !ViewJSON::isBool(storageReady))
        return std::nullopt;

    View view;
    view.currency = currency.toString();
    view.today = today.toString();
    view.storageReady = ViewJSON::isTrue(storageReady);
    if (const QJsonValue goals = object.value(u"goals"_s); goals.isObject()) {
        const QJsonObject numbers = goals.toObject();
        // Filled by position, so the order has to follow the fields of Goals. A goals object
        // without a usable number still counts as goals being set, which Card::make tells apart
        // from none.
        view.goals = Goals{
            ViewJSON::number(numbers.value(u"monthly_budget"_s)), ViewJSON::number(numbers.value(u"daily_cap"_s)),
            ViewJSON::number(numbers.value(u"target_roas"_s)),    ViewJSON::number(numbers.value(u"target_cpa"_s)),
            ViewJSON::number(numbers.value(u"monthly_sales"_s)),  ViewJSON::number(numbers.value(u"monthly_profit"_s)),
        };
    }
    return view;
}

Month Month::from(const MetricsEnvelope &envelope)
{
    // A missing metric stays unset and does not become 0, so lines leaves its goal out instead of
    // showing a month without sales or spend.
    const auto valueOf = [](const std::optional<MetricValue> &metric) {
        return metric ? std::optional<double>(metric->value) : std::nullopt;
    };
    return Month{
        valueOf(envelope.data.spend),
        valueOf(envelope.data.revenue),
        valueOf(envelope.data.profit),
        valueOf(envelope.data.purchases),
        envelope.meta && envelope.meta->salesAreAuthoritative(),
    };
}

// Gives nothing only when the goals cannot be had. Once they are read, a failed month is stored in
// the result, so the caller can still show that goals exist.
QCoro::Task<std::optional<FetchResult>> fetch(APIReading &api, QString brandID)
{
    // Queries are built apart: GCC 12 miscompiles braced lists inside co_await.
    const QueryItems goalsQuery = brandQuery(brandID);
    auto goalsRead =
        optionalRead(api, u"/goals"_s, goalsQuery, [](const APIResponse &answer) { return View::decode(answer.data); });
    // The optional is nested: the outer one is empty when the read failed, the inner one when
    // View::decode refused the answer. Both flatten to nothing here.
    const auto view = (co_await std::move(goalsRead)).value_or(std::nullopt);
    if (!view)
        co_return std::nullopt;

    FetchResult result{*view, std::nullopt};
    const auto month = monthSoFar(view->today);
    // In these cases Card::make settles on an invitation or no card before it looks at the month,
    // so the second read would be wasted.
    if (!view->goals || !view->storageReady || !month)
        co_return result;

    QueryItems monthQuery = brandQuery(brandID);
    // With "2025-03-14" as today, the range runs from 2025-03-01 to 2025-03-14.
    monthQuery.insert(u"start_date"_s, month->start);
    monthQuery.insert(u"end_date"_s, view->today);
    try {
        auto monthRead = api.response(u"/overview/metrics"_s, monthQuery);
        const APIResponse answer = co_await std::move(monthRead);
        // The answer has to name the requested brand before its figures are decoded, so another
        // business's month never gets into the result.
        if (APIEnvelope::metaBrandID(answer.data) != brandID)
            throw URLError(URLError::Code::badServerResponse);
        result.month = Month::from(MetricsEnvelope::decode(answer.data));
    } catch (const Error &error) {
        // A failed month is shown as such; a cancelled one ends the fetch.
        if (error.isCancellation())
            throw;
        // Keeps the exception itself in place of the figures; Card::make finds no Month there and
        // reports the month as failed.
        result.month = std::current_exception();
    }
    co_return result;
}

// Splits the backend's date by hand into the month's start, the days so far and the month's
// length. "2025-02-10" gives "2025-02-01", 10 and 28.
std::optional<MonthSoFar> monthSoFar(const QString &today)
{
    QList<qint64> numbers;
    // A piece that is not an integer is dropped, which leaves fewer than three numbers and fails
    // the count below.
    for (const QString &piece : today.split(u'-', Qt::SkipEmptyParts)) {
        if (const auto number = decimalInteger(piece))
            numbers.append(*number);
    }
    if (today.size() != 10 || numbers.size() != 3)
        return std::nullopt;
    const qint64 year = numbers[0];
    const qint64 month = numbers[1];
    const qint64 day = numbers[2];
    // Bounds the values before they are narrowed to int. A day of at least 1 also keeps lines from
    // dividing by zero.
    if (month < 1 || month > 12 || day < 1 || year < -99999 || year > 99999)
        return std::nullopt;
    const QDate first(int(year), int(month), 1);
    // QDate has no year 0, so "0000-01-05" ends here.
    if (!first.isValid())
        return std::nullopt;
    const int days = first.daysInMonth();
    // The upper bound depends on the month: "2025-02-29" is refused because that February has 28
    // days.
    if (day > days)
        return std::nullopt;
    return MonthSoFar{today.first(7) + u"-01"_s, int(day), days};
}

// Adds a line only for a goal that is set and whose figures are there, so the result may be empty.
// An unreadable date gives an empty list too.
QList<Line> lines(const View &view, const Month &month, const QString &today, const MoneyText &cash)
{
    const auto soFar = monthSoFar(today);
    if (!soFar)
        return {};
    const double elapsed = soFar->elapsed;
    const double days = soFar->days;
    // Assumes the daily average so far holds to the month's end, with today counted as a full day:
    // 500 by day 10 of 30 is 500 / 10 * 30 = 1500.
    const auto project = [&](double amount) { return amount / elapsed * days; };
    const Goals goals = view.goals.value_or(Goals{});
    QList<Line> result;

    if (goals.monthlyBudget && month.spend) {
        const double budget = *goals.monthlyBudget;
        const double projection = project(*month.spend);
        Line line{Key::monthlyBudget,
                  text(u"Ad budget"),
                  cash(*month.spend),
                  cash(budget),
                  {},
                  Tone::neutral,
                  progressShare(*month.spend, budget),
                  budget,
                  projection};
        // Allows a band around the budget before naming a difference. For a budget of 1000, a
        // projection above 1050 is bad and one below 850 is named as under budget but stays
        // neutral, so it does not count as off pace. Spending 400 by day 10 of 30 projects to
        // 1200, which reads as 200 over.
        if (projection > 1.05 * budget) {
            line.detail = text(u"On pace to spend %@, %@ over budget", {cash(projection), cash(projection - budget)});
            line.tone = Tone::bad;
        } else if (projection < 0.85 * budget) {
            line.detail = text(u"On pace to spend %@, %@ under budget", {cash(projection), cash(budget - projection)});
        } else {
            line.detail = text(u"On pace to spend %@", {cash(projection)});
        }
        result.append(line);
    }
    // Untrusted sales would make the projection misleading, so the line is left out; the profit
    // line below does not depend on that flag.
    if (goals.monthlySales && month.revenue && month.salesTrusted)
        result.append(
            reachLine(Key::monthlySales, u"Sales", *month.revenue, *goals.monthlySales, project(*month.revenue), cash));
    if (goals.monthlyProfit && month.profit)
        result.append(reachLine(Key::monthlyProfit, u"Profit", *month.profit, *goals.monthlyProfit,
                                project(*month.profit), cash));
    // Without spend there is no ratio to show. The ratio is not projected, since scaling both
    // sales and spend by the same days would cancel out: 4000 of sales on 1600 of spend is 2.50 on
    // any day.
    if (goals.targetROAS && month.spend && *month.spend != 0 && month.revenue && month.salesTrusted) {
        const double target = *goals.targetROAS;
        const double roas = *month.revenue / *month.spend;
        // Compares the unrounded ratio, not the two-decimal text shown.
        const bool reached = roas >= target;
        result.append(Line{Key::targetROAS, text(u"Return on ad spend"), JSFixed::string(roas, 2),
                           JSFixed::string(target, 2),
                           reached ? text(u"Store sales ÷ all ad spend this month, at or above the goal")
                                   : text(u"Store sales ÷ all ad spend this month, under the goal"),
                           reached ? Tone::good : Tone::bad, std::nullopt, target, roas});
    }
    if (goals.targetCPA && month.spend && month.purchases && *month.purchases != 0) {
        const double target = *goals.targetCPA;
        const double costPerOrder = *month.spend / *month.purchases;
        // Lower is better here, so the comparison is turned round: 600 spent on 20 orders is 30
        // each, which misses a goal of 25.
        const bool reached = target >= costPerOrder;
        result.append(Line{Key::targetCPA, text(u"Cost per order"), cash(costPerOrder), cash(target),
                           reached ? text(u"All ad spend ÷ orders this month, at or under the goal")
                                   : text(u"All ad spend ÷ orders this month, over the goal"),
                           reached ? Tone::good : Tone::bad, std::nullopt, target, costPerOrder});
    }
    return result;
}

// Boils the lines down to one sentence, preferring a goal that is off pace; nothing when there are
// no lines.
std::optional<MenuLine> menuLine(const QList<Line> &lines, const MoneyText &compact)
{
    QList<Line> ordered;
    // This order is the priority for the menu and differs from the order in which lines builds the
    // list, where the budget comes first.
    for (const Key key : {Key::monthlySales, Key::monthlyProfit, Key::monthlyBudget, Key::targetROAS, Key::targetCPA}) {
        const auto found =
            std::find_if(lines.cbegin(), lines.cend(), [key](const Line &line) { return line.key == key; });
        if (found != lines.cend())
            ordered.append(*found);
    }
    if (ordered.isEmpty())
        return std::nullopt;
    const auto bad =
        std::find_if(ordered.cbegin(), ordered.cend(), [](const Line &line) { return line.tone == Tone::bad; });
    // The first bad line wins, else the first line present. With sales good and both budget and
    // return on ad spend bad, the budget is chosen. The reference points into ordered, which has
    // to stay unchanged from here on.
    const Line &chosen = bad != ordered.cend() ? *bad : ordered.first();

    // Formatted anew from the raw numbers, because the texts in the line were made with the
    // caller's other money format.
    const QStringList pace{compact(chosen.figure), compact(chosen.goalValue)};
    QString sentence;
    switch (chosen.key) {
    case Key::monthlyBudget: sentence = text(u"Ad budget: on pace to spend %@ of %@ this month", pace); break;
    case Key::monthlySales: sentence = text(u"Sales: on pace for %@ of %@ this month", pace); break;
    case Key::monthlyProfit: sentence = text(u"Profit: on pace for %@ of %@ this month", pace); break;
    // A return on ad spend is a ratio and not money, so it takes the line's ready texts instead of
    // the compact amounts.
    case Key::targetROAS:
        sentence = text(u"Return on ad spend %@ this month, goal %@", {chosen.actual, chosen.goal});
        break;
    case Key::targetCPA: sentence = text(u"Cost per order %@ this month, goal %@", pace); break;
    }
    return MenuLine{sentence, chosen.tone};
}

// The order of the checks decides the card: storage that is not ready hides it, missing goals
// invite, an unreadable date hides it, and only then does the month matter.
std::optional<Card> Card::make(const std::optional<View> &view, const std::optional<MonthResult> &month,
                               const MoneyText &cash)
{
    if (!view || !view->storageReady)
        return std::nullopt;
    if (!view->goals)
        return Card{Kind::invite, 0, 0, {}, 0};
    const auto soFar = monthSoFar(view->today);
    if (!soFar)
        return std::nullopt;
    // Null both for a month that was never read and for one that holds an exception, so either
    // shows as failed.
    const Month *figures = month ? std::get_if<Month>(&*month) : nullptr;
    if (!figures)
        return Card{Kind::monthFailed, 0, 0, {}, 0};

    // The lines may be empty when the month lacks the figures its goals need; the card is still of
    // the pace kind.
    Card card{Kind::pace, soFar->elapsed, soFar->days, GoalsPace::lines(*view, *figures, view->today, cash), 0};
    // Counts bad tones only, so a budget that is underspent adds nothing.
    card.off = int(
        std::count_if(card.lines.cbegin(), card.lines.cend(), [](const Line &line) { return line.tone == Tone::bad; }));
    return card;
}

QString Card::offLine(int count)
{
    // The singular is a text of its own, so each form can be translated as a whole sentence.
    if (count == 1)
        return text(u"One goal is off pace this month.");
    return text(u"%@ goals are off pace this month.", {QString::number(count)});
}

const QString &Card::inviteTitle()
{
    // Looked up on the first call and kept for the life of the process, which is what lets the
    // function return a reference.
    static const QString title = text(u"Set your goals.");
    return title;
}

const QString &Card::inviteBody()
{
    static const QString body = text(
        u"Monthly budget, return on ad spend and cost per order: autopilot keeps to them and Home tracks the month.");
    return body;
}

const QString &Card::waitingBody()
{
    static const QString body = text(u"Your goals need sales and ad spend from this month to compare against. "
                                     u"They appear once today’s numbers arrive.");
    return body;
}

} // namespace kivo::GoalsPace
