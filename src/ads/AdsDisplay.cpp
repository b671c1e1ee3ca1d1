/*
 * Turns the raw campaign and status answers into the rows, totals, headline and chip counts of an
 * ads table. The path runs through make: it indexes the statuses by campaign id, builds and judges
 * a row for each campaign record, drops those without spend, sorts the rest and then sums them.
 * Totals, texts and counts therefore describe the kept rows, while the capped flag looks at the
 * records as sent. Filtering, sorting, sheet figures and manager links work later on finished rows
 * and need nothing more from the answers.
 */
#include "ads/AdsDisplay.h"

#include "kit/JSFixed.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "metrics/Money.h"
#include "metrics/MoneyThreshold.h"
#include "shell/StableSorted.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString emDash = u"—"_s;

QString money(double amount, const std::optional<QString> &currency, int digits)
{
    return Money::format(amount, currency, digits);
}

QString count(qint64 value, const std::optional<QString> &currency)
{
    return Money::count(static_cast<double>(value), currency);
}

bool isDigits(const QString &text)
{
    // Compares with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts. The empty check is needed since all_of is true for an empty text.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The headline's second half when some campaigns are wasting money.
QString winnersBesideWasting(int winners, const std::optional<QString> &currency)
{
    // No winners gives an empty text, which leaves the caller with a trailing space to trim.
    if (winners == 0)
        return {};
    if (winners == 1)
        return localizedText(u"%@ is a winner."_s, {count(1, currency)});
    return localizedText(u"%@ are winners."_s, {count(winners, currency)});
}

// Trims spaces and tabs only, as the sentence is joined with one space.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Both loops stop when the indexes meet, so a text of nothing but spaces ends as an empty one.
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString AdsDisplay::rawValue(Filter filter)
{
    switch (filter) {
    case Filter::all: return u"all"_s;
    case Filter::meta: return u"meta"_s;
    case Filter::google: return u"google"_s;
    case Filter::winners: return u"winners"_s;
    case Filter::wasting: return u"wasting"_s;
    }
    return {};
}

std::optional<AdsDisplay::Filter> AdsDisplay::filterFromRaw(const QString &raw)
{
    // Searches through rawValue instead of keeping a second table, so the two directions cannot
    // drift apart. The match is exact, case included, and a filter left out of the filters array
    // would never be found.
    for (const Filter filter : filters) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString AdsDisplay::title(Filter filter)
{
    switch (filter) {
    case Filter::all: return localizedText(u"All"_s);
    case Filter::meta: return AdRow::displayName(AdRow::Platform::meta);
    case Filter::google: return AdRow::displayName(AdRow::Platform::google);
    case Filter::winners: return localizedText(u"Winners"_s);
    case Filter::wasting: return localizedText(u"Wasting money"_s);
    }
    return {};
}

QString AdsDisplay::rawValue(SortKey key)
{
    switch (key) {
    case SortKey::spend: return u"spend"_s;
    case SortKey::revenue: return u"revenue"_s;
    case SortKey::roas: return u"roas"_s;
    case SortKey::orders: return u"orders"_s;
    case SortKey::cpa: return u"cpa"_s;
    }
    return {};
}

std::optional<AdsDisplay::SortKey> AdsDisplay::sortKeyFromRaw(const QString &raw)
{
    for (const SortKey key : sortKeys) {
        if (rawValue(key) == raw)
            return key;
    }
    return std::nullopt;
}

QList<QJsonObject> AdsDisplay::campaigns(const QJsonValue &answer)
{
    // toObject gives an empty object for anything that is not one, so an absent answer ends at the
    // check below and yields no campaigns.
    const QJsonValue data = answer.toObject().value(u"data"_s);
    if (!data.isObject())
        return {};
    return ViewJSON::records(data.toObject().value(u"campaigns"_s));
}

AdsDisplay::Statuses AdsDisplay::statuses(const QJsonValue &answer)
{
    Statuses statuses;
    // The status records sit directly in "data", not under "campaigns" as in the campaign answers.
    for (const QJsonObject &record : ViewJSON::records(answer.toObject().value(u"data"_s))) {
        // A present "campaign_id" decides, even when it is null.
        const QString id = ViewJSON::idString(record.contains(u"campaign_id"_s) ? record.value(u"campaign_id"_s)
                                                                                : record.value(u"id"_s));
        if (id.isEmpty())
            continue;
        StatusInfo info;
        const QJsonValue status = record.value(u"status"_s);
        // Any other word leaves the status empty, but the budget and frequency of that record are
        // still kept.
        if (status.isString()) {
            const QString word = status.toString().toLower();
            if (word == u"active"_s)
                info.status = AdRow::Status::active;
            else if (word == u"paused"_s)
                info.status = AdRow::Status::paused;
        }
        info.dailyBudget = ViewJSON::numberOrNumericString(record.value(u"daily_budget"_s));
        info.frequency = ViewJSON::numberOrNumericString(record.value(u"frequency"_s));
        // When an id comes twice, the later record replaces the earlier one.
        statuses.insert(id, info);
    }
    return statuses;
}

// The rules are tried in order and the first match wins. Only the two wasting rules can overlap,
// and then the missing orders are the reason given. Verdict and reason are set together or both
// left empty, which AdRow relies on.
AdsDisplay::Judgement AdsDisplay::verdict(double spend, std::optional<double> roas, qint64 orders,
                                          const std::optional<QString> &currency, AdRow::Platform platform,
                                          const std::optional<ExchangeTable> &rates)
{
    // Spend is in the business's currency while the limits are in rupees, so each limit is
    // converted before it is compared.
    const auto limit = [&](double rupees) { return MoneyThreshold::fromRupees(rupees, currency, rates); };
    const QString platformName = AdRow::displayName(platform);
    // The limit itself still passes: where it comes to 500, a spend of 500 without orders gets no
    // verdict and 501 is wasting.
    if (orders == 0 && spend > limit(noOrdersRupees)) {
        return {AdRow::Verdict::wasting,
                localizedText(u"%@ spent with no orders reported by %@."_s, {money(spend, currency, 0), platformName})};
    }
    // A return of exactly 0 is left out here, so a campaign with orders but no revenue gets no
    // verdict. As an example in rupees, spend 400 with revenue 480 and 3 orders returns 1.2, which
    // is below 1.43 at a spend above 300, so it is wasting.
    if (roas && *roas > 0 && *roas < breakEvenReturn && spend > limit(belowBreakEvenRupees)) {
        return {AdRow::Verdict::wasting,
                localizedText(u"Every %@ brought back %@ (reported by %@), below break-even."_s,
                              {money(1, currency, 0), money(*roas, currency, 2), platformName})};
    }
    // Both bounds are inclusive: a return of 3.0 with 11 orders wins, while 10 orders do not,
    // however high the return.
    if (roas && *roas >= winnerReturn && orders >= winnerOrders) {
        return {AdRow::Verdict::winner, localizedText(u"Every %@ brought back %@ across %@ orders (reported by %@)."_s,
                                                      {money(1, currency, 0), money(*roas, currency, 2),
                                                       count(orders, currency), platformName})};
    }
    return {};
}

std::optional<AdRow> AdsDisplay::row(const QJsonObject &campaign, AdRow::Platform platform, const Statuses &statuses,
                                     const std::optional<QString> &currency, const std::optional<ExchangeTable> &rates)
{
    // Kept apart from the row's id, because the status lookup below must use the platform's id and
    // not the fallback made from the name.
    const QString rawID = ViewJSON::idString(campaign.value(u"id"_s));
    const auto name = ViewJSON::string(campaign.value(u"name"_s));
    const auto spend = ViewJSON::numberOrNumericString(campaign.value(u"spend"_s));
    // A missing spend differs from a spend of 0: the first gives no row at all, the second gives a
    // row that make drops later.
    if (!name || !spend)
        return std::nullopt;
    const double revenue = ViewJSON::numberOrNumericString(campaign.value(u"revenue"_s)).value_or(0);
    const QString ordersKey = platform == AdRow::Platform::meta ? u"purchases"_s : u"conversions"_s;
    // A missing or unreadable count becomes 0, so such a campaign can fall under the rule for
    // spend without orders.
    const double ordersValue = ViewJSON::numberOrNumericString(campaign.value(ordersKey)).value_or(0);
    // Halves go up; a count beyond 64 bits is no usable record.
    const auto orders = exactInteger(std::floor(ordersValue + 0.5));
    // The rounding comes first, so 2.5 conversions become 3 orders and 0.4 become 0.
    if (!orders)
        return std::nullopt;

    // The return the platform sent takes precedence. Only without one is it worked out, as with
    // revenue 500 on spend 200, which gives 2.5; the spend check avoids dividing by zero.
    std::optional<double> roas = ViewJSON::numberOrNumericString(campaign.value(u"roas"_s));
    if (!roas && *spend > 0)
        roas = revenue / *spend;

    AdRow row;
    // The platform prefix keeps a Meta and a Google campaign of the same name apart, but two
    // campaigns of one platform without ids and with the same name share an id. The colon also
    // means managerLink makes no link for a fallback id.
    row.id = rawID.isEmpty() ? AdRow::rawValue(platform) + u':' + *name : rawID;
    row.platform = platform;
    row.name = *name;
    row.spend = *spend;
    row.revenue = revenue;
    row.orders = *orders;
    // Google rows skip the lookup, so a Google id that happens to equal a Meta one cannot pick up
    // its status or budget.
    if (platform == AdRow::Platform::meta && !rawID.isEmpty()) {
        if (const auto found = statuses.constFind(rawID); found != statuses.cend()) {
            row.status = found->status;
            row.dailyBudget = found->dailyBudget;
            row.frequency = found->frequency;
        }
    }
    // Judged by the rounded order count, the same figure the row shows.
    const Judgement judgement = verdict(*spend, roas, *orders, currency, platform, rates);
    row.verdict = judgement.verdict;
    row.reason = judgement.reason;
    // A return that was sent for a campaign without spend is dropped here, which keeps the field's
    // rule in AdRow.
    row.roas = *spend > 0 ? roas : std::nullopt;
    // Without orders the cost stays empty instead of dividing by zero; spend 900 on 3 orders gives
    // 300.
    if (*orders > 0)
        row.cpa = *spend / static_cast<double>(*orders);
    row.ctr = ViewJSON::numberOrNumericString(campaign.value(u"ctr"_s));
    row.cpc = ViewJSON::numberOrNumericString(campaign.value(u"cpc"_s));
    return row;
}

AdsDisplay AdsDisplay::make(const QJsonValue &meta, const QJsonValue &google, const QJsonValue &metaStatus,
                            const std::optional<QString> &currency, const std::optional<ExchangeTable> &rates)
{
    // Indexed before any row is built, since row looks each Meta campaign up in it.
    const Statuses known = statuses(metaStatus);
    const QList<QJsonObject> metaRecords = campaigns(meta);
    const QList<QJsonObject> googleRecords = campaigns(google);

    QList<AdRow> kept;
    const auto keep = [&](const QList<QJsonObject> &records, AdRow::Platform platform) {
        for (const QJsonObject &record : records) {
            // Rows without spend end here, so totals, counts and sentences below can rely on a
            // spend above 0 in each row.
            if (auto made = row(record, platform, known, currency, rates); made && made->spend > 0)
                kept.append(std::move(*made));
        }
    };
    // Meta goes in first, and as the sort is stable, a Meta row stays ahead of a Google row with
    // the same spend.
    keep(metaRecords, AdRow::Platform::meta);
    keep(googleRecords, AdRow::Platform::google);

    AdsDisplay view;
    view.rows = stableSorted(kept, [](const AdRow &a, const AdRow &b) { return a.spend > b.spend; });

    Totals &totals = view.totals;
    for (const AdRow &row : std::as_const(view.rows)) {
        totals.spend += row.spend;
        // A row without a verdict equals neither value, so it adds to the spend alone. Spends of
        // 900 wasting, 600 winning and 400 unjudged total 1900 with 900 wasted.
        if (row.verdict == AdRow::Verdict::wasting) {
            totals.wasted += row.spend;
            ++totals.wastingCount;
        } else if (row.verdict == AdRow::Verdict::winner) {
            ++totals.winnerCount;
        }
    }

    const auto rowCount = static_cast<qint64>(view.rows.size());
    if (view.rows.isEmpty()) {
        view.headline = localizedText(u"No ad spend in this period"_s);
        view.sentence = localizedText(u"Campaigns appear here once Meta Ads or Google Ads spend money."_s);
    } else if (totals.wasted > 0) {
        // Wasted money above 0 means at least one wasting campaign, as each row has spend, so the
        // plural below is never used for zero.
        view.headline = localizedText(u"%@ isn’t paying back"_s, {money(totals.wasted, currency, 0)});
        const QString wasting =
            totals.wastingCount == 1
                ? localizedText(u"%@ of %@ campaigns has no orders or a return below break-even."_s,
                                {count(totals.wastingCount, currency), count(rowCount, currency)})
                : localizedText(u"%@ of %@ campaigns have no orders or a return below break-even."_s,
                                {count(totals.wastingCount, currency), count(rowCount, currency)});
        // Without winners the second half is empty, and the trim removes the joining space.
        view.sentence = trimSpacesAndTabs(wasting + u' ' + winnersBesideWasting(totals.winnerCount, currency));
    } else {
        // The number of campaigns alone picks the wording, and each form is a whole sentence so
        // that it can be translated as one.
        view.headline = localizedText(rowCount == 1 ? u"%@ across %@ campaign"_s : u"%@ across %@ campaigns"_s,
                                      {money(totals.spend, currency, 0), count(rowCount, currency)});
        view.sentence = localizedText(u"Nothing is clearly wasting money."_s);
        if (totals.winnerCount > 0) {
            view.sentence += u' '
                             + localizedText(totals.winnerCount == 1 ? u"%@ campaign is a winner."_s
                                                                     : u"%@ campaigns are winners."_s,
                                             {count(totals.winnerCount, currency)});
        }
    }

    // Counted with the same function that fills the table and with no search text, so a chip's
    // number matches the rows it shows before a search. The class name is needed because the loop
    // variable hides the function.
    for (const Filter filter : filters)
        view.counts.insert(filter, static_cast<int>(AdsDisplay::filter(view.rows, filter, {}).size()));
    // Looks at the records as sent, not at the rows: 20 Meta records of which 5 had no spend leave
    // 15 rows, yet the list may still have been cut.
    view.capped = metaRecords.size() >= cappedCampaigns || googleRecords.size() >= cappedCampaigns;
    return view;
}

QList<AdRow> AdsDisplay::filter(const QList<AdRow> &rows, Filter filter, const QString &query)
{
    // Trimmed and lower-cased like the names it is compared with, so " SALE " finds "Summer sale";
    // a query of only spaces counts as no search.
    const QString needle = query.trimmed().toLower();
    QList<AdRow> passed;
    for (const AdRow &row : rows) {
        bool passes = false;
        switch (filter) {
        case Filter::all: passes = true; break;
        case Filter::meta: passes = row.platform == AdRow::Platform::meta; break;
        case Filter::google: passes = row.platform == AdRow::Platform::google; break;
        case Filter::winners: passes = row.verdict == AdRow::Verdict::winner; break;
        case Filter::wasting: passes = row.verdict == AdRow::Verdict::wasting; break;
        }
        if (passes && (needle.isEmpty() || row.name.toLower().contains(needle)))
            passed.append(row);
    }
    return passed;
}

QList<AdRow> AdsDisplay::sort(const QList<AdRow> &rows, SortKey key, bool ascending)
{
    // Gives the sort figure as an optional, since return and cost per order can be missing.
    const auto value = [key](const AdRow &row) -> std::optional<double> {
        switch (key) {
        case SortKey::spend: return row.spend;
        case SortKey::revenue: return row.revenue;
        case SortKey::roas: return row.roas;
        case SortKey::orders: return static_cast<double>(row.orders);
        case SortKey::cpa: return row.cpa;
        }
        return std::nullopt;
    };
    const auto before = [&](const AdRow &a, const AdRow &b) {
        const auto left = value(a);
        const auto right = value(b);
        // Checked before the direction is looked at, so rows without the figure come last whether
        // the sort goes up or down.
        if (left.has_value() != right.has_value())
            return left.has_value();
        if (left && *left != *right)
            return ascending ? *left < *right : *left > *right;
        // Equal or missing figures fall back to the larger spend first, even in an ascending sort:
        // of two rows with 3 orders, spend 900 precedes spend 400. The comparison must stay
        // strict, as a sort needs false for equal rows.
        return a.spend > b.spend;
    };
    return stableSorted(rows, before);
}

QString AdsDisplay::returnText(double roas)
{
    // QString::number formats in the C locale, which keeps the decimal point fixed.
    return QString::number(roas, 'f', 2) + u"×"_s;
}

QString AdsDisplay::subline(const AdRow &row)
{
    QString text = AdRow::displayName(row.platform);
    if (row.status)
        text += u" · "_s + localizedText(*row.status == AdRow::Status::active ? u"Active"_s : u"Paused"_s);
    return text;
}

QList<AdsDisplay::Fact> AdsDisplay::facts(const AdRow &row, const std::optional<QString> &currency)
{
    // Takes any function from a number to a text and calls it only when there is a value, so a
    // missing figure becomes a dash and never a 0.
    const auto orDash = [](const std::optional<double> &value, auto text) { return value ? text(*value) : emDash; };
    // Returns a formatter for orDash. It holds the digits by copy, because the parameter is gone
    // once this call returns, and refers to the currency, which lives as long as facts runs.
    const auto moneyOf = [&currency](int digits) {
        return [&currency, digits](double amount) { return money(amount, currency, digits); };
    };
    QList<Fact> facts{
        {localizedText(u"Spend"_s), money(row.spend, currency, 0)},
        {localizedText(u"Sales (reported)"_s), money(row.revenue, currency, 0)},
        {localizedText(u"Return"_s), orDash(row.roas, returnText)},
        {localizedText(u"Orders (reported)"_s), count(row.orders, currency)},
        {localizedText(u"Cost per order"_s), orDash(row.cpa, moneyOf(0))},
        {localizedText(u"Click rate"_s), orDash(row.ctr, [](double ctr) { return JSFixed::string(ctr, 2) + u'%'; })},
        {localizedText(u"Cost per click"_s), orDash(row.cpc, moneyOf(2))},
    };
    if (row.platform == AdRow::Platform::meta) {
        // A daily budget of 0 shows as a dash, just like one that was not sent.
        const bool budgeted = row.dailyBudget && *row.dailyBudget != 0;
        facts.append({localizedText(u"Daily budget"_s), budgeted ? money(*row.dailyBudget, currency, 0) : emDash});
        facts.append({localizedText(u"Times each person saw it"_s),
                      orDash(row.frequency, [](double frequency) { return JSFixed::string(frequency, 1); })});
    }
    return facts;
}

std::optional<AdsDisplay::ManagerLink> AdsDisplay::managerLink(const AdRow &row, const AdManagerHosts &hosts)
{
    // Turns away the fallback ids made from names, which no manager page would know. Digits alone
    // also need no escaping when they are appended to the query below.
    if (!isDigits(row.id))
        return std::nullopt;
    QUrl url;
    url.setScheme(u"https"_s);
    if (row.platform == AdRow::Platform::google) {
        url.setHost(hosts.google);
        url.setPath(u"/aw/overview"_s);
        url.setQuery(u"campaignId="_s + row.id);
        return ManagerLink{localizedText(u"Open in Google Ads"_s), url};
    }
    url.setHost(hosts.meta);
    url.setPath(u"/adsmanager/manage/campaigns"_s);
    url.setQuery(u"selected_campaign_ids="_s + row.id);
    return ManagerLink{localizedText(u"Open in Ads Manager"_s), url};
}

const QString &AdsDisplay::reportedHelp()
{
    // Translated once, at the first call, so a later change of language does not reach it; the
    // returned reference stays valid because the text is static.
    static const QString text = localizedText(u"As reported by Meta or Google. Ad platforms count sales differently "
                                              u"from your store, so these won’t match the Sales screen."_s);
    return text;
}

const QString &AdsDisplay::cappedNote()
{
    // The 20 is written into the text, so a change of cappedCampaigns has to be made here as well.
    static const QString text = localizedText(u"Shows the 20 campaigns with the most spend on each platform."_s);
    return text;
}

} // namespace kivo
