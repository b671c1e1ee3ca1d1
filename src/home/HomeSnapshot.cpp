/*
 * Words the inputs of one load into the texts of the Home screen. HomeSnapshot::make first settles
 * whether the store's sales are authoritative and what ads returned, then passes both to the
 * builders of headline, tiles and channels, so these parts agree with each other. Where sales are
 * not authoritative, the builders fall back to ad spend or a dash. Percentages and money trends
 * share one Trend type, which trendSentence later turns into a sentence.
 */
#include "home/HomeSnapshot.h"

#include "home/FigureText.h"
#include "home/HomeInputs.h"
#include "home/SalesDisplay.h"
#include "kit/LocalizedText.h"
#include "metrics/MERPresentation.h"
#include "metrics/Money.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Drops the change and keeps the figure, because the return on ads is computed from plain numbers.
std::optional<double> valueOf(const std::optional<MetricValue> &metric)
{
    return metric ? std::optional(metric->value) : std::nullopt;
}

// The profit against the previous period: as a percentage while both periods made
// money, as an amount once either lost it (a percentage of a loss reads backwards).
std::optional<HomeSnapshot::Trend> profitTrend(const MetricValue &profit, const std::optional<QString> &currency)
{
    if (!profit.change)
        return std::nullopt;
    // The previous value is derived from the change: a profit of 500 at +25% gives the factor 1.25
    // and a previous profit of 400.
    const double factor = 1 + *profit.change / 100;
    // A change of -100% gives the factor 0, from which no previous value can be derived, so there
    // is no trend.
    if (factor == 0)
        return std::nullopt;
    const double current = profit.value;
    const double previous = current / factor;
    // A profit of -50 with a change of -150% has the factor -0.5 and a previous value of 100. The
    // difference of -150 then reads as an amount down of 150.
    if (current < 0 || previous < 0) {
        // Rounded before its sign is tested, so a difference of 0.4 counts as level and does not
        // read as up by 0.
        const double difference = std::round(current - previous);
        if (!std::isfinite(difference))
            return std::nullopt;
        if (difference == 0)
            return HomeSnapshot::Trend{HomeSnapshot::Trend::Kind::level, {}};
        return HomeSnapshot::Trend{difference > 0 ? HomeSnapshot::Trend::Kind::amountUp
                                                  : HomeSnapshot::Trend::Kind::amountDown,
                                   Money::format(std::fabs(difference), currency, 0)};
    }
    return HomeSnapshot::Trend::percent(*profit.change);
}

// Picks the first case that fits: authoritative profit, authoritative sales without a profit, ad
// spend alone, then no figures. The order matters, because spend may also be present in the first
// two cases and would otherwise take the headline.
HomeSnapshot::Headline makeHeadline(const MetricsData &data, bool authoritative, const std::optional<MetricsMeta> &meta,
                                    std::optional<double> returnOnAds, int days, const QString &period,
                                    const std::optional<QString> &currency)
{
    const QString profitLabel = localizedText(u"Estimated profit \u00B7 %@"_s, {period});
    if (authoritative && data.profit) {
        QStringList sentences;
        if (const auto trend = profitTrend(*data.profit, currency))
            sentences.append(HomeSnapshot::trendSentence(*trend, days));
        // Return on ads is sales per unit of spend, so 3.25 reads as 3.25 brought back for every 1
        // spent. The two decimals keep the part that whole units would lose.
        if (returnOnAds) {
            sentences.append(localizedText(u"Every %@ on ads brought back %@."_s,
                                           {Money::format(1, currency, 0), Money::format(*returnOnAds, currency, 2)}));
        }
        // An empty join would show as a blank sentence, so with neither trend nor return the field
        // stays unset. The margin flag is raised just for this case, as it is the one that shows a
        // profit.
        return {profitLabel, Money::format(data.profit->value, currency, 0),
                sentences.isEmpty() ? std::nullopt : std::optional(sentences.join(u' ')), HomeSnapshot::profitHelp(),
                meta && meta->defaultMargin == true};
    }
    if (authoritative)
        return {profitLabel, FigureText::noFigure, localizedText(u"Profit isn't available for this period."_s),
                HomeSnapshot::profitHelp(), false};
    if (data.spend)
        return {localizedText(u"Ad spend \u00B7 %@"_s, {period}), Money::format(data.spend->value, currency, 0),
                localizedText(u"Connect your store (Shopify, KivoCart or Stripe) to see real sales and profit."_s),
                localizedText(u"Meta and Google ad spend for this period."_s), false};
    return {profitLabel, FigureText::noFigure, localizedText(u"No numbers for this period yet."_s),
            HomeSnapshot::profitHelp(), false};
}

// Returns the four tiles in a fixed order. Each starts as a dash and is filled in when its figure
// exists, so an absent figure never removes a tile or shifts its neighbours.
QList<HomeSnapshot::Tile> makeTiles(const MetricsData &data, bool authoritative, std::optional<double> returnOnAds,
                                    const std::optional<QString> &currency)
{
    const QString needsStore = localizedText(u"Needs your store"_s);
    const auto changeOf = [](const std::optional<MetricValue> &metric) -> std::optional<QString> {
        if (metric && metric->change)
            return Money::change(*metric->change);
        return std::nullopt;
    };

    HomeSnapshot::Tile sales{localizedText(u"Sales"_s), FigureText::noFigure, needsStore, Tone::neutral,
                             localizedText(u"Sales recorded by your store."_s)};
    if (authoritative) {
        if (data.revenue)
            sales.value = Money::format(data.revenue->value, currency, 0);
        // Replaces the "Needs your store" text even when there is no change to show, since the
        // store is already connected at this point.
        sales.detail = changeOf(data.revenue);
        sales.tone = SalesDisplay::tone(data.revenue ? data.revenue->change : std::nullopt);
    }

    // Spend does not depend on authoritative sales. Its tone stays neutral whichever way it moves,
    // because spending more is neither good nor bad in itself.
    HomeSnapshot::Tile spend{localizedText(u"Ad spend"_s), FigureText::noFigure, changeOf(data.spend), Tone::neutral,
                             localizedText(u"Meta and Google ad spend."_s)};
    if (data.spend)
        spend.value = Money::format(data.spend->value, currency, 0);

    HomeSnapshot::Tile roas{localizedText(u"Return on ads"_s), FigureText::noFigure, std::nullopt, Tone::neutral,
                            MERPresentation::definition()};
    if (returnOnAds) {
        roas.value = FigureText::times(*returnOnAds);
        roas.detail = localizedText(u"Store sales \u00F7 ad spend"_s);
    } else if (!authoritative) {
        // With authoritative sales but no ratio the detail stays empty, because connecting a store
        // would not supply it.
        roas.detail = needsStore;
    }

    HomeSnapshot::Tile orders{localizedText(u"Orders"_s), FigureText::noFigure, needsStore, Tone::neutral,
                              localizedText(u"Store orders. RTO is the share returned to origin."_s)};
    if (authoritative) {
        if (data.purchases)
            orders.value = Money::count(data.purchases->value, currency);
        // The return rate takes the detail line before the change in orders does. The tone then
        // stays neutral, as a colour taken from the order count would be read as a judgement on
        // the rate.
        if (data.rto) {
            orders.detail = localizedText(u"RTO %@%%"_s, {FigureText::fixed(data.rto->value, 1)});
        } else {
            orders.detail = changeOf(data.purchases);
            orders.tone = SalesDisplay::tone(data.purchases ? data.purchases->change : std::nullopt);
        }
    }
    return {sales, spend, roas, orders};
}

// Builds up to three rows: the two ad platforms, or one combined row when the split is unknown,
// and then the store. Without a total spend there are no ad rows, even if Google's own summary
// arrived.
QList<HomeSnapshot::Channel> makeChannels(const MetricsData &data, bool authoritative,
                                          const std::optional<MetricsMeta> &meta,
                                          const std::optional<GoogleSummary> &google,
                                          const std::optional<QString> &currency)
{
    QList<HomeSnapshot::Channel> rows;
    const auto money = [&currency](double value) { return Money::format(value, currency, 0); };
    if (data.spend && !google) {
        rows.append(
            {localizedText(u"Meta and Google"_s), money(data.spend->value), localizedText(u"Split unavailable"_s)});
    } else if (data.spend) {
        const double total = data.spend->value;
        // Meta's share is what remains of the total: 1000 overall with 300 from Google leaves 700.
        // If Google reports 1200, the remainder of -200 becomes 0 and the Meta row is left out.
        double meta = total - google->spend;
        if (std::isnan(meta) || meta < 0)
            meta = 0;
        if (meta > 0)
            rows.append({u"Meta Ads"_s, money(meta), Money::share(meta, total).value_or(QString())});
        if (google->spend > 0) {
            // This ratio rests on Google's own conversion figures, so it is labelled as
            // Google-reported to keep it apart from the store-based return on ads.
            rows.append({u"Google Ads"_s, money(google->spend),
                         google->roas > 0 ? localizedText(u"%@ Google-reported"_s, {FigureText::times(google->roas)})
                                          : localizedText(u"No conversions reported"_s)});
        }
    }
    if (authoritative && data.purchases) {
        // Falls back to a generic name when either the commerce details or their label are absent.
        const std::optional<QString> label = meta && meta->commerce ? meta->commerce->label : std::nullopt;
        rows.append({label.value_or(localizedText(u"Store"_s)),
                     localizedText(u"%@ orders"_s, {Money::count(data.purchases->value, currency)}),
                     data.aov ? localizedText(u"%@ average order"_s, {money(data.aov->value)}) : QString()});
    }
    return rows;
}

} // namespace

std::optional<HomeSnapshot::Trend> HomeSnapshot::Trend::percent(double change)
{
    const double rounded = std::round(change);
    // Also rejects NaN and infinity, which would otherwise reach the sentence as text.
    if (!FigureText::roundedWhole(rounded))
        return std::nullopt;
    // A change of 0.4 rounds to 0 and is level, while -12.5 rounds to -13 and becomes percentDown
    // with the text "13". The sign lives in the kind alone.
    if (rounded == 0)
        return Trend{Kind::level, {}};
    return Trend{rounded > 0 ? Kind::percentUp : Kind::percentDown, FigureText::fixed(std::fabs(rounded), 0)};
}

// Holds references into the inputs while it works, and the finished snapshot keeps its own values.
// The clock function is moved into the store card's words, so it must not be used after that step.
HomeSnapshot HomeSnapshot::make(const HomeInputs &inputs, std::function<QDateTime()> now)
{
    const MetricsData &data = inputs.metrics.data;
    const auto &meta = inputs.metrics.meta;
    const auto &currency = inputs.context.currency;
    // Absent metadata counts as not authoritative, so store figures are shown when the answer
    // vouches for them and not by default.
    const bool authoritative = meta && meta->salesAreAuthoritative();
    const auto returnOnAds = MERPresentation::value(valueOf(data.revenue), valueOf(data.spend), authoritative);
    const int days = inputs.window.days;

    HomeSnapshot snapshot;
    snapshot.headline = makeHeadline(data, authoritative, meta, returnOnAds, days, periodLabel(days), currency);
    snapshot.tiles = makeTiles(data, authoritative, returnOnAds, currency);
    snapshot.channels = makeChannels(data, authoritative, meta, inputs.google, currency);
    // A failed campaigns read becomes an empty list, so notes about troubled sources can still
    // appear.
    snapshot.changes = ChangeNotes::make(inputs.sources, inputs.campaigns.value_or(QList<CampaignRecord>()), currency);
    if (inputs.goals) {
        // Captures the currency by value, so the function does not depend on the inputs if it is
        // kept. Amounts are rounded before formatting: 1249.5 becomes 1250.
        const auto cash = [currency](double amount) { return Money::format(std::round(amount), currency, 0); };
        snapshot.goals = GoalsPace::Card::make(inputs.goals->view, inputs.goals->month, cash);
    }
    snapshot.storefront =
        StorefrontDisplay::Card::make(inputs.storefront, StorefrontDisplay::Words::live(currency, std::move(now)));
    snapshot.storefrontAnswer = inputs.storefront;
    snapshot.currency = currency;
    snapshot.chart = inputs.chart;
    // Both answers must vouch for the sales, because the chart comes from a separate read and
    // carries its own flag.
    snapshot.showsSalesLine = authoritative && inputs.chart && inputs.chart->salesAreAuthoritative;
    snapshot.sources = inputs.sources;
    return snapshot;
}

// Works from the stored answer and makes no request, so it can be called repeatedly. The time is
// captured by value and every age on the card is measured from the same instant.
std::optional<StorefrontDisplay::Card> HomeSnapshot::storefrontAt(const QDateTime &now) const
{
    return StorefrontDisplay::Card::make(storefrontAnswer,
                                         StorefrontDisplay::Words::live(currency, [now] { return now; }));
}

QString HomeSnapshot::periodLabel(int days)
{
    if (days == 1)
        return localizedText(u"today so far"_s);
    return localizedText(u"last %@ days"_s, {QString::number(days)});
}

// Each kind has a one-day and a several-day wording as whole sentences, so a new kind needs both.
// The percent wordings add the sign to the bare number in trend.text, whereas an amount already
// carries its currency.
QString HomeSnapshot::trendSentence(const Trend &trend, int days)
{
    const QString count = QString::number(days);
    const bool oneDay = days == 1;
    switch (trend.kind) {
    case Trend::Kind::percentUp:
        return oneDay ? localizedText(u"Up %@%% on the previous day."_s, {trend.text})
                      : localizedText(u"Up %@%% on the previous %@ days."_s, {trend.text, count});
    case Trend::Kind::percentDown:
        return oneDay ? localizedText(u"Down %@%% on the previous day."_s, {trend.text})
                      : localizedText(u"Down %@%% on the previous %@ days."_s, {trend.text, count});
    case Trend::Kind::amountUp:
        return oneDay ? localizedText(u"Up %@ on the previous day."_s, {trend.text})
                      : localizedText(u"Up %@ on the previous %@ days."_s, {trend.text, count});
    case Trend::Kind::amountDown:
        return oneDay ? localizedText(u"Down %@ on the previous day."_s, {trend.text})
                      : localizedText(u"Down %@ on the previous %@ days."_s, {trend.text, count});
    case Trend::Kind::level: break;
    }
    return oneDay ? localizedText(u"Level with the previous day."_s)
                  : localizedText(u"Level with the previous %@ days."_s, {count});
}

// Worded on the first call and kept for the rest of the process, so the returned reference stays
// valid.
const QString &HomeSnapshot::profitHelp()
{
    static const QString text = localizedText(u"Store sales minus product cost (from your business's margin), ad "
                                              "spend, shipping, payment fees, returns and refunds."_s);
    return text;
}

const QString &HomeSnapshot::defaultMarginNote()
{
    static const QString text =
        localizedText(u"Uses a 70% margin because your business doesn\u2019t have one saved yet."_s);
    return text;
}

} // namespace kivo
