/*
 * Answers the advertising screens by taking the fixture's rows as a template and writing sums of
 * the model's days over their figures. Each method begins with start(), which loads the fixture
 * and the business and, when handed the query, also sums the period; if go is unset, what it left
 * in otherwise is returned as it is. Meta rows find their sums by campaign id, Google rows by
 * their place in the list. Nothing here changes a campaign.
 */
#include "StandInModelParts.h"

namespace kivo::test {

std::optional<StandInModel::Reply> StandInModel::Impl::campaigns(const std::string &brandID, const Query &query,
                                                                 TimePoint now)
{
    Start s = start("campaigns", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    const Business &b = *s.business;
    const Sum &total = s.total;
    QJsonArray rows;
    for (const QJsonValue row : s.answer.value(qs("data")).toArray()) {
        QJsonObject o = row.toObject();
        for (std::size_t i = 0; i < b.campaigns.size(); ++i) {
            const Campaign &campaign = b.campaigns[i];
            if (campaign.id != o.value(qs("campaign_id")).toString())
                continue;
            // The sums share their index with b.campaigns, because wholeDay() pushes one entry per
            // campaign in that order. A campaign beyond the end of the sums counts as 0.
            const double spend = i < total.metaSpend.size() ? total.metaSpend[i] : 0;
            const double revenue = i < total.metaRevenue.size() ? total.metaRevenue[i] : 0;
            // Status and budget are the current ones, which apply() changes, while the sums come
            // from a history that ignores writes. Pausing a campaign therefore shows here at once
            // and leaves its past spend alone.
            o.insert(qs("status"), campaign.active ? qs("active") : qs("paused"));
            // Both keys go first, so a row ends with the one budget the campaign uses, or with
            // none.
            o.remove(qs("daily_budget"));
            o.remove(qs("lifetime_budget"));
            if (!campaign.budgetField.isEmpty())
                o.insert(campaign.budgetField, campaign.budget);
            o.insert(qs("spend"), round2(spend));
            o.insert(qs("roas"), spend > 0 ? round2(revenue / spend) : 0.0);
            o.insert(qs("purchases"), double(i < total.metaPurchases.size() ? total.metaPurchases[i] : 0));
        }
        rows.append(o);
    }
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::metaOverview(const std::string &brandID, const Query &query,
                                                                    TimePoint now)
{
    Start s = start("facebook/overview", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    const Business &b = *s.business;
    const Sum &total = s.total;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray rows;
    for (const QJsonValue row : data.value(qs("campaigns")).toArray()) {
        QJsonObject o = row.toObject();
        // The bound includes the sums' size, so a row without a sum keeps the fixture's figures,
        // where campaigns() would write 0.
        for (std::size_t i = 0; i < b.campaigns.size() && i < total.metaSpend.size(); ++i) {
            if (b.campaigns[i].id != o.value(qs("id")).toString())
                continue;
            const double spend = total.metaSpend[i];
            o.insert(qs("spend"), round2(spend));
            o.insert(qs("revenue"), round2(total.metaRevenue[i]));
            o.insert(qs("purchases"), double(total.metaPurchases[i]));
            o.insert(qs("roas"), spend > 0 ? round2(total.metaRevenue[i] / spend) : 0.0);
        }
        rows.append(o);
    }
    data.insert(qs("campaigns"), rows);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::googleOverview(const std::string &brandID, const Query &query,
                                                                      TimePoint now)
{
    Start s = start("google/overview", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    const Sum &total = s.total;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray rows;
    double spend = 0, revenue = 0, conversions = 0;
    const QJsonArray given = data.value(qs("campaigns")).toArray();
    for (qsizetype i = 0; i < given.size(); ++i) {
        QJsonObject o = given[i].toObject();
        // Matching by position works because business() fills its Google list from this same
        // fixture list without skipping a row. A row past the sums keeps its own figures and stays
        // out of the totals below.
        if (std::size_t(i) < total.googleSpend.size()) {
            o.insert(qs("spend"), round2(total.googleSpend[i]));
            o.insert(qs("revenue"), round2(total.googleRevenue[i]));
            o.insert(qs("conversions"), round1(total.googleConversions[i]));
            spend += total.googleSpend[i];
            revenue += total.googleRevenue[i];
            conversions += total.googleConversions[i];
        }
        rows.append(o);
    }
    data.insert(qs("campaigns"), rows);
    // The totals add the unrounded sums, so they can differ by a rounding step from the rows added
    // up. The whole "kpis" object is replaced, other keys included.
    data.insert(qs("kpis"), QJsonObject{{qs("spend"), round2(spend)},
                                        {qs("revenue"), round2(revenue)},
                                        {qs("conversions"), round1(conversions)},
                                        {qs("roas"), spend > 0 ? round2(revenue / spend) : 0.0}});
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::weekdays(const std::string &brandID, TimePoint now)
{
    Start s = start("overview/day-of-week", brandID, now);
    if (!s.go)
        return s.otherwise;
    double spend[7] = {}, sales[7] = {};
    weekdaySums(*s.business, now, spend, sales);
    static constexpr const char *names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QJsonArray rows;
    // The ratio divides a weekday's summed sales by its summed spend, so days with more spend
    // weigh more than in an average of daily ratios.
    for (int i = 0; i < 7; ++i)
        rows.append(QJsonObject{{qs("day"), qs(names[i])},
                                {qs("roas"), spend[i] > 0 ? round1(sales[i] / spend[i]) : 0.0},
                                {qs("spend"), round2(spend[i])}});
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

} // namespace kivo::test
