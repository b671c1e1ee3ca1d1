/*
 * Builds the answers about sales, months and returns out of a business's seeded days. Each method
 * first calls start(), which hands over the fixture's answer, the business and, where a query is
 * passed, the days asked with their sums; with `go` false its `otherwise` is the reply. The method
 * then writes computed figures over the fixture's own, so the fixture decides the shape and the
 * days decide the numbers. Figures for a single day come from day() and those for a run of days
 * from sum(), both cut off by the same `now`.
 */
#include "StandInModelParts.h"

namespace kivo::test {

// The headline figures of the days asked, each with its change against an earlier period and, for
// most, a line of daily values. The sums come ready from start(); the earlier period is summed
// here.
std::optional<StandInModel::Reply> StandInModel::Impl::metrics(const std::string &brandID, const Query &query,
                                                               TimePoint now)
{
    const Start s = start("overview/metrics", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    const QDate first = s.first;
    const QDate last = s.last;
    // Both ends count: 1 to 7 March is 6 days apart and 7 days long.
    const qint64 length = first.daysTo(last) + 1;
    const Sum &current = s.total;

    // The period before, of the same length; today is set against yesterday up to the same hour.
    Sum previous;
    const QDate currentDay = today(b, now);
    // Just the single day "today" takes this branch. A longer range that ends today is compared
    // with whole earlier days.
    if (length == 1 && first == currentDay) {
        const Day whole = wholeDay(b, currentDay);
        // How much of today's full sales has been reached, used to cut yesterday to the same
        // point: 5,000 of 20,000 gives 0.25, so yesterday's 24,000 counts as 6,000. A day without
        // sales gives 0 and avoids a division by zero.
        const double share = whole.sales > 0 ? current.sales / whole.sales : 0;
        const Day yesterday = day(b, currentDay.addDays(-1), now);
        previous.add(yesterday);
        previous.sales *= share;
        previous.spend *= share;
        previous.profit *= share;
        // The cast drops the fraction: 25 orders at a share of 0.25 are 6.25 and count as 6. The
        // fields of `previous` left unscaled are not read below.
        previous.orders = long(double(previous.orders) * share);
        previous.returns = long(double(previous.returns) * share);
    } else {
        // For 8 to 14 March the length is 7, so this sums 1 to 7 March, right up against the days
        // asked without overlapping them.
        previous = sum(b, first.addDays(-length), first.addDays(-1), now);
    }

    // Days without data are skipped, not drawn as zero, so a line can hold fewer points than the
    // period has days. All five lines skip the same days and stay in step.
    QJsonArray salesLine, spendLine, profitLine, ordersLine, roasLine;
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        const Day one = day(b, date, now);
        if (!one.present)
            continue;
        salesLine.append(one.sales);
        spendLine.append(round2(one.spend()));
        profitLine.append(one.profit);
        ordersLine.append(double(one.orders));
        roasLine.append(one.spend() > 0 ? std::round(one.sales / one.spend() * 100) / 100 : 0.0);
    }
    // Gives 0 for an empty divisor, so that a period without spend or orders still yields a number
    // JSON can hold. Inside it `b` is the divisor and hides the business.
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double roas = ratio(current.sales, current.spend);
    const double orderValue = ratio(current.sales, double(current.orders));
    const double returnRate = ratio(double(current.returns), double(current.orders)) * 100;
    // Sum::add counts present days alone, so a single missing day makes the whole period partial.
    const bool complete = current.days == length;
    const QString coverage = complete ? qs("complete") : qs("partial");

    const QJsonObject given = s.answer.value(qs("data")).toObject();
    QJsonObject data;
    // `data` starts empty and takes a figure only if the fixture has that key. A fixture without
    // "rto" therefore gives an answer without it, and fixture keys not put below are left out.
    const auto put = [&](const char *key, QJsonObject value) {
        if (given.contains(qs(key)))
            data.insert(qs(key), value);
    };
    // percentChange gives null, not 0, when the earlier period's value is zero, as no percentage
    // can be formed from it.
    put("spend", {{qs("value"), round2(current.spend)},
                  {qs("change"), percentChange(current.spend, previous.spend)},
                  {qs("sparkline"), spendLine},
                  {qs("coverage"), coverage}});
    put("revenue", {{qs("value"), round2(current.sales)},
                    {qs("change"), percentChange(current.sales, previous.sales)},
                    {qs("sparkline"), salesLine},
                    {qs("coverage"), coverage}});
    // Four decimals here against two for money, while the daily points of the line keep two.
    put("roas", {{qs("value"), std::round(roas * 10000) / 10000},
                 {qs("change"), percentChange(roas, ratio(previous.sales, previous.spend))},
                 {qs("sparkline"), roasLine}});
    put("purchases", {{qs("value"), double(current.orders)},
                      {qs("change"), percentChange(double(current.orders), double(previous.orders))},
                      {qs("sparkline"), ordersLine}});
    put("aov", {{qs("value"), round2(orderValue)},
                {qs("change"), percentChange(orderValue, ratio(previous.sales, double(previous.orders)))}});
    put("profit", {{qs("value"), round2(current.profit)},
                   {qs("change"), percentChange(current.profit, previous.profit)},
                   {qs("sparkline"), profitLine}});
    // A rate is compared in points: 12.5% after 10% is a change of 2.5, not 25. Without earlier
    // orders there was no rate, and the change is null.
    put("rto", {{qs("value"), round1(returnRate)},
                {qs("change"), pointsChange(returnRate, previous.orders > 0,
                                            ratio(double(previous.returns), double(previous.orders)) * 100)}});

    QJsonObject meta = s.answer.value(qs("meta")).toObject();
    meta.insert(qs("brand_id"), qs(brandID));
    // 6 days with data out of 7 asked give 85.7.
    const double coveragePct = round1(100.0 * current.days / double(length));
    meta.insert(qs("data_health"), QJsonObject{{qs("days_requested"), double(length)},
                                               {qs("days_with_data"), current.days},
                                               {qs("coverage_pct"), coveragePct},
                                               {qs("status"), complete ? qs("healthy") : qs("partial")}});
    return ok({{qs("data"), data}, {qs("meta"), meta}});
}

// One row for each day with data, oldest first. A day without data gets no row, so a reader must
// go by the row's date and not by its position.
std::optional<StandInModel::Reply> StandInModel::Impl::chart(const std::string &brandID, const Query &query,
                                                             TimePoint now)
{
    Start s = start("overview/revenue-chart", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    QJsonArray rows;
    for (QDate date = s.first; date <= s.last; date = date.addDays(1)) {
        const Day one = day(*s.business, date, now);
        if (one.present)
            rows.append(QJsonObject{
                {qs("date"), qs(isoText(date))}, {qs("revenue"), one.sales}, {qs("spend"), round2(one.spend())}});
    }
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

// The goals stay as the fixture has them; just "today" is set, by the business's own calendar day.
// No query is passed to start(), as the answer covers no period.
std::optional<StandInModel::Reply> StandInModel::Impl::goals(const std::string &brandID, TimePoint now)
{
    Start s = start("goals", brandID, now);
    if (!s.go)
        return s.otherwise;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    data.insert(qs("today"), qs(isoText(today(*s.business, now))));
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

// Profit and return rate by calendar month, oldest first and ending with the current month, six
// months unless the query says otherwise.
std::optional<StandInModel::Reply> StandInModel::Impl::months(const std::string &brandID, const Query &query,
                                                              TimePoint now)
{
    Start s = start("analytics/rto/pnl", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    int count = 6;
    if (const auto text = param(query, "months")) {
        // One or two digits at most, so std::stoi can neither throw nor overflow. "0" and "25"
        // pass the pattern and are refused by the range of 1 to 24.
        static const std::regex number("^[0-9]{1,2}$");
        if (!std::regex_match(*text, number) || std::stoi(*text) < 1 || std::stoi(*text) > 24)
            return refusal(422, "Unsupported months");
        count = std::stoi(*text);
    }
    const QDate current = today(b, now);
    // Counting back from the first of the month keeps addMonths exact; from the 31st it would have
    // to shorten the day in shorter months.
    const QDate thisMonth(current.year(), current.month(), 1);
    QJsonArray rows;
    for (int back = count - 1; back >= 0; --back) {
        const QDate first = thisMonth.addMonths(-back);
        const QDate end = first.addDays(first.daysInMonth() - 1);
        // The current month is summed up to today, as its end still lies ahead.
        const Sum month = sum(b, first, std::min(end, current), now);
        // A month before the business's history has no days and gets no row, so fewer rows than
        // asked can come back.
        if (month.days == 0)
            continue;
        // For a month that ends on 31 March the 30 days run to 30 April, so "matured" turns true
        // on 1 May.
        rows.append(QJsonObject{
            {qs("label"), monthLabel(first)},
            {qs("gross_revenue"), round2(month.sales)},
            {qs("true_net_profit"), round2(month.profit)},
            {qs("rto_rate_orders"), month.orders > 0 ? round1(100.0 * month.returns / month.orders) : 0.0},
            // Returns settle about a month after the month ends.
            {qs("matured"), end.addDays(30) < current},
        });
    }
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

// Return rates over the days asked, in total and by payment method. Gives no reply of its own
// where the fixture shows that deliveries are not tracked.
std::optional<StandInModel::Reply> StandInModel::Impl::returns(const std::string &brandID, const Query &query,
                                                               TimePoint now)
{
    // A business that tracks no deliveries has nothing to count.
    const auto tracked = fixture("analytics/rto", brandID, now);
    // A missing fixture turns into an empty object, which has no "overview" and so ends in the
    // same way as a source of "none".
    const QJsonObject given = tracked.value_or(QJsonObject()).value(qs("data")).toObject();
    if (given.value(qs("source")).toString() == qs("none") || !given.value(qs("overview")).isObject())
        return std::nullopt;
    Start s = start("analytics/rto", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    const Sum &total = s.total;
    // A percentage with one decimal: 3 of 40 gives 7.5. No orders give 0.
    const auto rate = [](long part, long whole) { return whole > 0 ? round1(100.0 * part / whole) : 0.0; };
    // The logistics cost is modelled as 18% of the returned value: 1,000 returned costs 180.
    data.insert(qs("overview"), QJsonObject{
                                    {qs("rto_rate"), rate(total.returns, total.orders)},
                                    {qs("total_orders"), double(total.orders)},
                                    {qs("rto_orders"), double(total.returns)},
                                    {qs("revenue_lost"), round2(total.returnedValue)},
                                    {qs("logistics_cost"), round2(total.returnedValue * 0.18)},
                                });
    // Prepaid is what cash on delivery leaves over: 100 orders with 60 COD leave 40, so the two
    // rows below add up to the total.
    const long prepaidOrders = total.orders - total.codOrders;
    const long prepaidReturns = total.returns - total.codReturns;
    data.insert(qs("by_payment"), QJsonArray{
                                      QJsonObject{{qs("method"), qs("COD")},
                                                  {qs("rto_rate"), rate(total.codReturns, total.codOrders)},
                                                  {qs("orders"), double(total.codOrders)}},
                                      QJsonObject{{qs("method"), qs("prepaid")},
                                                  {qs("rto_rate"), rate(prepaidReturns, prepaidOrders)},
                                                  {qs("orders"), double(prepaidOrders)}},
                                  });
    // Keys of the fixture's data other than the two replaced above go out unchanged.
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

} // namespace kivo::test
