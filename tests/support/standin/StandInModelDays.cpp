/*
 * Turns a business's fixtures into a repeatable history of days and writes figures from it into
 * the fixtures' texts. business() reads the scale and campaigns once, wholeDay() draws and keeps a
 * date's figures, day() limits them to what has passed, and sum() adds them up. start() joins
 * these steps for the answering methods, while withFigures() replaces marks in strings through
 * figure(), which uses the same sums. Because the screens and the sentences share these days,
 * their figures agree.
 */
#include "StandInModelParts.h"

namespace kivo::test {

std::optional<QJsonObject> StandInModel::Impl::fixture(const std::string &name, const std::string &brandID,
                                                       TimePoint now) const
{
    // The id becomes part of a file name, so only letters, digits, "_" and "-" are let through.
    // Another id, the empty one included, gets the shared file.
    static const std::regex plainID("^[A-Za-z0-9_-]{1,128}$");
    std::optional<std::string> text;
    if (std::regex_match(brandID, plainID))
        text = readFile(root / (name + "@" + brandID + ".json"));
    if (!text)
        text = readFile(root / (name + ".json"));
    if (!text)
        return std::nullopt;
    // Placeholders are filled in the raw text before it is parsed. Text that is no JSON object
    // afterwards counts as no fixture at all.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(FixtureText::filled(*text, brandID, now)));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Builds the business on first request and returns the kept one from then on, so later edits to
// its fixtures do not reach its scale or campaigns. It is put together in a local and stored only
// when complete, kept writes included.
Business &StandInModel::Impl::business(const std::string &brandID, TimePoint now)
{
    if (const auto found = businesses.find(brandID); found != businesses.end())
        return found->second;
    Business business;
    business.id = brandID;
    // The seed depends on the id alone, so the same business gets the same history after a
    // restart.
    business.seed = fnv1a(brandID);
    // The "data" of one of the business's fixtures; undefined when it has none.
    const auto data = [&](const std::string &name, const std::string &owner) {
        return fixture(name, owner, now).value_or(QJsonObject()).value(qs("data"));
    };

    const QJsonObject readiness = data("brain/recovery/readiness", brandID).toObject();
    business.zone = QTimeZone(readiness.value(qs("timezone")).toString().toUtf8());
    // A missing or unknown zone name gives an invalid zone; UTC then decides where this business's
    // days begin.
    if (!business.zone.isValid())
        business.zone = QTimeZone::utc();
    business.currency = readiness.value(qs("currency")).toString(qs("INR"));
    business.name = qs(brandID);
    // The empty owner selects the shared list of brands. A business not listed there goes by its
    // id.
    for (const QJsonValue brand : data("brands", "").toArray()) {
        if (brand.toObject().value(qs("brand_id")).toString() == qs(brandID))
            business.name = brand.toObject().value(qs("name")).toString(business.name);
    }

    // The scale follows the business's own fixtures: its month's sales goal, else its
    // week's sales, and its average order.
    const QJsonObject metrics = data("overview/metrics", brandID).toObject();
    const double weekSales = metrics.value(qs("revenue")).toObject().value(qs("value")).toDouble();
    const double orderValue = metrics.value(qs("aov")).toObject().value(qs("value")).toDouble();
    const double monthlyGoal =
        data("goals", brandID).toObject().value(qs("goals")).toObject().value(qs("monthly_sales")).toDouble();
    // A monthly goal of 310000 gives 10000 a day, and so do week's sales of 70000 when there is no
    // goal. With neither, the default of the type stands.
    if (monthlyGoal > 0)
        business.dailySales = monthlyGoal / 31;
    else if (weekSales > 0)
        business.dailySales = weekSales / 7;
    if (orderValue > 0)
        business.orderValue = orderValue;

    // The return on spend seen in the overview is preferred to the one in the campaign list:
    // revenue of 9000 on a spend of 3000 gives 3. Campaigns without spend are left out, which also
    // avoids dividing by zero.
    std::map<QString, double> metaReturns;
    for (const QJsonValue row : data("facebook/overview", brandID).toObject().value(qs("campaigns")).toArray()) {
        const QJsonObject o = row.toObject();
        const double spend = o.value(qs("spend")).toDouble();
        if (spend > 0)
            metaReturns[o.value(qs("id")).toString()] = o.value(qs("revenue")).toDouble() / spend;
    }
    for (const QJsonValue row : data("campaigns", brandID).toArray()) {
        const QJsonObject o = row.toObject();
        Campaign campaign;
        campaign.id = o.value(qs("campaign_id")).toString();
        campaign.name = o.value(qs("name")).toString();
        // The base values stay as read and feed the history, while active and budget follow the
        // writes.
        campaign.baseActive = campaign.active = o.value(qs("status")).toString() == qs("active");
        for (const QString &field : {qs("daily_budget"), qs("lifetime_budget")}) {
            // The first budget above zero wins, daily before lifetime. If neither is, the field
            // name stays empty, which the other methods take to mean that the campaign has no
            // budget of its own.
            if (campaign.budgetField.isEmpty() && o.value(field).toDouble() > 0) {
                campaign.budgetField = field;
                campaign.baseBudget = campaign.budget = o.value(field).toDouble();
            }
        }
        if (const auto found = metaReturns.find(campaign.id); found != metaReturns.end())
            campaign.roas = found->second;
        else if (o.value(qs("roas")).toDouble() > 0)
            campaign.roas = o.value(qs("roas")).toDouble();
        // Rows without an id are dropped, so an index into this list need not match the fixture's
        // row; look campaigns up by id.
        if (!campaign.id.isEmpty())
            business.campaigns.push_back(campaign);
    }
    for (const QJsonValue row : data("google/overview", brandID).toObject().value(qs("campaigns")).toArray()) {
        const QJsonObject o = row.toObject();
        const double weekSpend = o.value(qs("spend")).toDouble();
        // The fixture's spend is taken as a week's, so 700 becomes 100 a day. No row is skipped
        // here, since googleOverview() matches rows by position.
        GoogleCampaign campaign{o.value(qs("id")).toString(), weekSpend / 7,
                                weekSpend > 0 ? o.value(qs("revenue")).toDouble() / weekSpend : 0};
        business.google.push_back(campaign);
    }
    // Kept writes are laid over the fixture's state once all campaigns are in place, then dropped
    // from the waiting list because the business now holds them.
    if (const auto found = kept.find(brandID); found != kept.end()) {
        restore(business, found->second);
        kept.erase(found);
    }
    return businesses.emplace(brandID, std::move(business)).first->second;
}

QDate StandInModel::Impl::today(const Business &business, TimePoint now) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The date must be taken after the change of zone: 20:00 UTC is already 01:30 on the next day
    // in India.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toTimeZone(business.zone).date();
}

// Draws the full figures of one date on first use and keeps them. The draws come from one
// sequence, so adding, removing or reordering a call to between() changes the figures drawn after
// it.
const Day &StandInModel::Impl::wholeDay(Business &business, const QDate &date)
{
    const qint64 julian = date.toJulianDay();
    if (const auto found = business.days.find(julian); found != business.days.end())
        return found->second;

    // Mixing the date into the seed gives each day its own sequence, so its figures do not depend
    // on which days were asked for earlier.
    Draw draw(business.seed ^ (std::uint64_t(julian) * 0x9e3779b97f4a7c15ull));
    // The seven factors average exactly 1, so weekdays shift sales within a week without changing
    // its scale.
    static constexpr double weekday[] = {0.95, 0.93, 0.96, 1.0, 1.04, 1.09, 1.03}; // Monday first
    // A yearly wave of 8 percent up or down, which crosses 1 on day 80 and peaks about a quarter
    // of a year later.
    const double season = 1 + 0.08 * std::sin(2 * M_PI * (date.dayOfYear() - 80) / 365.25);
    // Growth is 0.04 percent a day around 1 June 2026: 100 days later the factor is 1.04. The
    // clamp stops it at 0.6 and 1.6 for distant dates.
    const double trend = std::clamp(1 + 0.0004 * double(julian - QDate(2026, 6, 1).toJulianDay()), 0.6, 1.6);
    const double demand = weekday[date.dayOfWeek() - 1] * season * trend;

    Day day;
    day.present = true;
    // With daily sales of 10000, an order value of 500, demand of 1.04 and a draw of 1, this is
    // 20.8, so 21 orders. Sales are then worked out from the rounded 21, which keeps the two in
    // step.
    day.orders = std::lround(business.dailySales / business.orderValue * demand * draw.between(0.85, 1.15));
    day.sales = round2(double(day.orders) * business.orderValue * draw.between(0.93, 1.07));
    for (const Campaign &campaign : business.campaigns) {
        // baseActive is used rather than active because days are drawn when first asked for;
        // otherwise a pause would change past days not drawn yet. A campaign without spend still
        // gets its entry, so the indexes hold.
        const double spend = campaign.baseActive ? round2(campaign.dailySpend() * draw.between(0.8, 1.0)) : 0;
        const double revenue = round2(spend * campaign.roas * draw.between(0.75, 1.25));
        day.metaSpend.push_back(spend);
        day.metaRevenue.push_back(revenue);
        day.metaPurchases.push_back(std::lround(revenue / business.orderValue));
    }
    for (const GoogleCampaign &campaign : business.google) {
        const double spend = round2(campaign.daily * draw.between(0.8, 1.1));
        const double revenue = round2(spend * campaign.roas * draw.between(0.8, 1.2));
        day.googleSpend.push_back(spend);
        day.googleRevenue.push_back(revenue);
        day.googleConversions.push_back(round1(revenue / business.orderValue));
    }
    // Returns are 8 to 14 percent of orders. From 100 orders with 10 returns come 55 codOrders and
    // 8 codReturns, the latter capped so that they cannot exceed the former.
    day.returns = std::lround(double(day.orders) * draw.between(0.08, 0.14));
    day.codOrders = std::lround(double(day.orders) * 0.55);
    day.codReturns = std::min(day.codOrders, std::lround(double(day.returns) * 0.82));
    day.returnedValue = round2(double(day.returns) * business.orderValue);
    // Sales of 10000, a spend of 2000 and 1000 of returned value give 4600 - 2000 - 180 = 2420.
    // day() repeats this formula for today, so the two must be changed together.
    day.profit = round2(day.sales * 0.46 - day.spend() - day.returnedValue * 0.18);
    return business.days.emplace(julian, std::move(day)).first->second;
}

Day StandInModel::Impl::day(Business &business, const QDate &date, TimePoint now)
{
    const QDate current = today(business, now);
    // Dates in the future or before the kept history give an empty day instead of an error, so a
    // period reaching past either end sums just the days there are.
    if (date > current || date < current.addDays(-historyDays))
        return Day{};
    // This is a copy on purpose: the cut below must not reach the stored day, which has to be
    // whole again tomorrow.
    Day day = wholeDay(business, date);
    if (date != current)
        return day;

    // Today counts only the part of the day gone by in the business's zone.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toTimeZone(business.zone);
    const double share = std::clamp(local.time().msecsSinceStartOfDay() / 86'400'000.0, 0.0, 1.0);
    const auto amount = [share](double value) { return round2(value * share); };
    // Counts are rounded down, so an order appears only once it is complete: 21 orders at 18:00, a
    // share of 0.75, show as 15.
    const auto count = [share](long value) { return long(std::floor(double(value) * share)); };
    day.orders = count(day.orders);
    // The caps keep the parts within their wholes after the cut: returns within orders, and
    // codReturns within both codOrders and returns.
    day.returns = std::min(day.orders, count(day.returns));
    day.codOrders = std::min(day.orders, count(day.codOrders));
    day.codReturns = std::min({day.codOrders, day.returns, count(day.codReturns)});
    day.sales = amount(day.sales);
    day.returnedValue = amount(day.returnedValue);
    for (auto *values : {&day.metaSpend, &day.metaRevenue, &day.googleSpend, &day.googleRevenue})
        std::transform(values->begin(), values->end(), values->begin(), amount);
    for (long &value : day.metaPurchases)
        value = count(value);
    for (double &value : day.googleConversions)
        value = round1(value * share);
    // Worked out again from the cut and rounded amounts rather than scaled, so that today's profit
    // follows from the figures shown beside it.
    day.profit = round2(day.sales * 0.46 - day.spend() - day.returnedValue * 0.18);
    return day;
}

Sum StandInModel::Impl::sum(Business &business, const QDate &first, const QDate &last, TimePoint now)
{
    Sum total;
    // Both ends are included; a last day before the first gives an empty sum.
    for (QDate date = first; date <= last; date = date.addDays(1))
        total.add(day(business, date, now));
    return total;
}

std::optional<std::pair<QDate, QDate>> StandInModel::Impl::window(const Business &business, const Query &query,
                                                                  TimePoint now, int defaultDays) const
{
    // The first pair of keys with either part present decides. If its other part is missing or a
    // date cannot be read, the answer is nothing, and neither the later pairs nor "days" are
    // tried.
    for (const auto &[startKey, endKey] : dayKeys) {
        const auto start = param(query, startKey);
        const auto end = param(query, endKey);
        if (!start && !end)
            continue;
        const auto first = start ? isoDate(*start) : std::nullopt;
        const auto last = end ? isoDate(*end) : std::nullopt;
        // The limit on the span also bounds the day-by-day loop in sum().
        if (!first || !last || *last < *first || first->daysTo(*last) > 2 * historyDays)
            return std::nullopt;
        return std::pair{*first, *last};
    }
    int days = defaultDays;
    if (const auto text = param(query, "days")) {
        // At most three digits means that stoi cannot overflow; zero passes here and is turned
        // away below.
        static const std::regex number("^[0-9]{1,3}$");
        if (!std::regex_match(*text, number))
            return std::nullopt;
        days = std::stoi(*text);
    }
    if (days < 1)
        return std::nullopt;
    // As the service counts: one day is today, more are the whole days before it.
    const QDate current = today(business, now);
    if (days == 1)
        return std::pair{current, current};
    // On 10 June, 7 days are 3 to 9 June.
    return std::pair{current.addDays(-days), current.addDays(-1)};
}

// Adds to the caller's arrays without clearing them, so they must come in zeroed. Index 0 is
// Monday.
void StandInModel::Impl::weekdaySums(Business &business, TimePoint now, double spend[7], double sales[7])
{
    // The card says "Last 30 days": the same 30 whole days the other screens' 30 days are.
    const QDate current = today(business, now);
    for (int back = 1; back <= weekdayDays; ++back) {
        const QDate date = current.addDays(-back);
        const Day one = day(business, date, now);
        spend[date.dayOfWeek() - 1] += one.spend();
        sales[date.dayOfWeek() - 1] += one.sales;
    }
}

// Common opening of the answering methods. Callers must check go before they use the business, the
// answer or the sums: without a fixture it returns before any of them is set, and with a bad
// period before the sum is made.
StandInModel::Impl::Start StandInModel::Impl::start(const std::string &fixtureName, const std::string &brandID,
                                                    TimePoint now, const Query *period)
{
    Start s;
    auto base = fixture(fixtureName, brandID, now);
    if (!base)
        return s;
    s.business = &business(brandID, now);
    // The business has to be loaded first, since the marks in the fixture are filled from its
    // days.
    s.answer = withFigures(*s.business, *base, now).toObject();
    if (period) {
        // A query that names no period gets the last 7 whole days.
        const auto span = window(*s.business, *period, now, 7);
        if (!span) {
            s.otherwise = refusal(422, "Unsupported date range");
            return s;
        }
        std::tie(s.first, s.last) = *span;
        s.total = sum(*s.business, s.first, s.last, now);
    }
    s.go = true;
    return s;
}

// The figures a fixture's sentences may name, so a report, a ledger row or an alert says
// what the other screens show. N counts whole days back from yesterday, as the 7- and
// 30-day screens do; "change" compares them with the N days before. "proposals" counts
// the suggestions of the business's current cycle in that state as decided so far
// (pending_review, approved, rejected), plus the earlier ones given as BASE, so the ledger
// counts what the owner decided; "proposal_what" is what the decision log calls the
// state of that one suggestion (waiting, carried_out or rejected).
//   sales:N spend:N profit:N orders:N roas:N sales_change:N spend_change:N
//   campaign_roas:ID:N campaign_spend:ID:N budget:ID best_weekday best_weekday_roas
//   proposals:STATE proposals:STATE:BASE proposal_what:ID
std::optional<StandInModel::Impl::Figure> StandInModel::Impl::figure(Business &b, const QString &name, TimePoint now)
{
    const QStringList parts = name.split(QLatin1Char(':'));
    const QString &kind = parts.first();
    const QDate current = today(b, now);
    const auto days = [&](const QString &text) -> std::optional<int> {
        bool number = false;
        const int count = text.toInt(&number);
        // N may be at most half of the history, so the N days before, which the "change" figures
        // compare with, still lie within it.
        return number && count >= 1 && count <= historyDays / 2 ? std::optional<int>(count) : std::nullopt;
    };
    const auto money = [&](double amount) { return Figure{round2(amount), moneyText(amount, b.currency)}; };
    const auto ratio = [](double a, double c) {
        const double value = c > 0 ? round1(a / c) : 0.0;
        return Figure{value, QString::number(value, 'f', 1)};
    };
    const auto change = [](double current, double before) {
        // Dividing by the size of the earlier value keeps the direction right below zero: from
        // -200 to -100 is "up 50.0%". An earlier value of zero gives "up 0.0%".
        const double value = before != 0 ? round1((current - before) / std::fabs(before) * 100) : 0.0;
        return Figure{value, (value >= 0 ? qs("up ") : qs("down ")) + QString::number(std::fabs(value), 'f', 1)
                                 + QLatin1Char('%')};
    };
    const auto campaign = [&](const QString &id) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < b.campaigns.size(); ++i) {
            if (b.campaigns[i].id == id)
                return i;
        }
        return std::nullopt;
    };

    if (parts.size() == 2 && kind == qs("budget")) {
        if (const auto i = campaign(parts[1]))
            return money(b.campaigns[*i].baseBudget); // the history's budget, which writes leave alone
        return std::nullopt;
    }
    if ((parts.size() == 2 || parts.size() == 3) && kind == qs("proposals")) {
        // Without a BASE there is nothing to parse, so the flag starts as true; with one, toLong()
        // sets it. A BASE of 12 and three approved suggestions make "approved" 15.
        bool number = parts.size() == 2;
        const long base = parts.size() == 3 ? parts[2].toLong(&number) : 0;
        if (!number || base < 0)
            return std::nullopt;
        long count = base;
        for (const auto &[id, state] : proposalStates(b, now))
            count += state == parts[1];
        return Figure{double(count), QLocale(QLocale::English).toString(qlonglong(count))};
    }
    if (parts.size() == 2 && kind == qs("proposal_what")) {
        static const QHash<QString, QString> what{{qs("pending_review"), qs("waiting")},
                                                  {qs("approved"), qs("carried_out")},
                                                  {qs("rejected"), qs("rejected")}};
        const auto states = proposalStates(b, now);
        const auto found = states.find(parts[1]);
        if (found == states.end() || !what.contains(found->second))
            return std::nullopt;
        // The last field marks the figure as text, so a string holding just this mark becomes the
        // word and not the number 0.
        return Figure{0, what.value(found->second), true};
    }
    if (parts.size() == 1 && kind.startsWith(qs("best_weekday"))) {
        double spend[7] = {}, sales[7] = {};
        weekdaySums(b, now, spend, sales);
        int best = 0;
        for (int i = 1; i < 7; ++i) {
            // Weekdays without spend are passed over, and a Monday without spend gives way to the
            // first day that has some. On a tie the earlier weekday stays.
            if (spend[i] > 0 && (spend[best] == 0 || sales[i] / spend[i] > sales[best] / spend[best]))
                best = i;
        }
        if (kind == qs("best_weekday"))
            return Figure{double(best + 1), QLocale(QLocale::English).dayName(best + 1)};
        if (kind == qs("best_weekday_roas"))
            return ratio(sales[best], spend[best]);
        return std::nullopt;
    }
    if (parts.size() == 3 && kind.startsWith(qs("campaign_"))) {
        const auto i = campaign(parts[1]);
        const auto count = days(parts[2]);
        // As for every figure not found, the mark then stays in the text as it was written.
        if (!i || !count)
            return std::nullopt;
        const Sum total = sum(b, current.addDays(-*count), current.addDays(-1), now);
        const double spend = *i < total.metaSpend.size() ? total.metaSpend[*i] : 0;
        const double revenue = *i < total.metaRevenue.size() ? total.metaRevenue[*i] : 0;
        if (kind == qs("campaign_roas"))
            return ratio(revenue, spend);
        if (kind == qs("campaign_spend"))
            return money(spend);
        return std::nullopt;
    }
    const auto count = parts.size() == 2 ? days(parts[1]) : std::nullopt;
    if (!count)
        return std::nullopt;
    const Sum total = sum(b, current.addDays(-*count), current.addDays(-1), now);
    if (kind == qs("sales"))
        return money(total.sales);
    if (kind == qs("spend"))
        return money(total.spend);
    if (kind == qs("profit"))
        return money(total.profit);
    if (kind == qs("orders"))
        return Figure{double(total.orders), QLocale(QLocale::English).toString(qlonglong(total.orders))};
    if (kind == qs("roas"))
        return ratio(total.sales, total.spend);
    // On the 20th with N = 7, the total covers the 13th to the 19th and this the 6th to the 12th.
    // It is summed only for the kinds that compare.
    const Sum before = sum(b, current.addDays(-2 * *count), current.addDays(-*count - 1), now);
    if (kind == qs("sales_change"))
        return change(total.sales, before.sales);
    if (kind == qs("spend_change"))
        return change(total.spend, before.spend);
    return std::nullopt;
}

// Gives each suggestion's state, with the owner's decision ahead of the fixture's. It reads the
// fixture directly and not through start(), because filling the marks there could ask for a
// "proposals" figure and so call this method again without end.
std::map<QString, QString> StandInModel::Impl::proposalStates(Business &b, TimePoint now)
{
    std::map<QString, QString> states;
    for (const QJsonValue value : fixture("brain/recovery/operating", b.id, now)
                                      .value_or(QJsonObject())
                                      .value(qs("data"))
                                      .toObject()
                                      .value(qs("proposals"))
                                      .toArray()) {
        const QString id = value[qs("proposal_id")].toString();
        const auto decided = b.decisions.find(id);
        states[id] = decided != b.decisions.end() ? decided->second.state : value[qs("state")].toString();
    }
    return states;
}

// Walks objects and arrays and returns a filled copy; the value passed in stays as it was. Only
// values are looked at, so a mark in a key is left alone.
QJsonValue StandInModel::Impl::withFigures(Business &b, const QJsonValue &value, TimePoint now)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = withFigures(b, *it, now);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, withFigures(b, array[i], now));
        return array;
    }
    if (!value.isString() || !value.toString().contains(qs("{{")))
        return value;
    static const QRegularExpression mark(qs("\\{\\{([a-z_]+(?::[A-Za-z0-9_-]+)*)\\}\\}"));
    const QString text = value.toString();
    // A string that is one figure and nothing else stands for its number.
    if (const auto whole = mark.match(text); whole.hasMatch() && whole.capturedLength() == text.size()) {
        // "{{orders:7}}" alone becomes a JSON number, while "Orders: {{orders:7}}" stays a string
        // with the number written into it. An unknown mark is kept unchanged.
        if (const auto found = figure(b, whole.captured(1), now))
            return found->textual ? QJsonValue(found->text) : QJsonValue(found->value);
        return value;
    }
    QString out;
    qsizetype done = 0;
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const auto found = figure(b, match.captured(1), now);
        // Copies the text between the previous mark and this one; done then moves past the mark,
        // and what follows the last one is added at the end.
        out += text.mid(done, match.capturedStart() - done);
        out += found ? found->text : match.captured(0);
        done = match.capturedEnd();
    }
    return out + text.mid(done);
}

std::optional<StandInModel::Reply> StandInModel::Impl::texts(const std::string &fixtureName, const std::string &brandID,
                                                             TimePoint now)
{
    // For fixtures that need their marks filled and nothing more. No query is passed, so no period
    // is checked or summed.
    const Start s = start(fixtureName, brandID, now);
    if (!s.go)
        return s.otherwise;
    return ok(s.answer);
}

} // namespace kivo::test
