/*
 * Turns one set of figures into the texts, tones and chart points that the popover draws. make()
 * decides once, from the answer's meta, whether the sales can be trusted, and passes that verdict
 * to the helpers behind the tiles, the footer and the health grade. Sales-based values fall back
 * to a dash when untrusted or absent, while ad spend depends only on being present. Nothing is
 * kept between calls, so a new snapshot is built from its arguments each time. menuBarText()
 * repeats the trust check for the tray's shorter text.
 */
#include "menubar/PopoverSnapshot.h"

#include "kit/LocalizedText.h"
#include "metrics/Money.h"
#include "metrics/ReturnsPoints.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString emDash = u"\u2014"_s;
const QString ellipsis = u"\u2026"_s;

QString cash(double amount, const std::optional<QString> &currency)
{
    return Money::format(amount, currency, 0);
}

// Whole means that each business was both fetched and authoritative; the lower bound keeps 0 of 0
// from passing as complete.
bool wholeCoverage(const AllBrandsCoverage &coverage)
{
    return coverage.totalBrands >= 1 && coverage.fetchedBrands == coverage.totalBrands
           && coverage.authoritativeBrands == coverage.totalBrands;
}

// A line needs two points, so a missing or single-point series becomes an empty list, which keeps
// the tile's sparkline rule.
QList<double> chartOf(const std::optional<QList<double>> &series)
{
    return series && series->size() >= 2 ? *series : QList<double>{};
}

// The profit's change as money when either side of it is a loss, where a percentage
// would read backwards; else as a percentage.
void profitChange(const MetricValue &profit, const std::optional<QString> &currency, PopoverSnapshot::Tile &tile)
{
    if (!profit.change)
        return;
    const double p = profit.value;
    const double c = *profit.change;
    // Undoes the percentage to recover the previous profit: 120 with a change of 20 gives 120 /
    // 1.2 = 100. A change of -100 makes the base zero, so no previous value can be derived and the
    // tile keeps no change.
    const double base = 1 + c / 100;
    if (base == 0)
        return;
    const double previous = p / base;
    // A profit of 50 with a change of -150 gives 50 / -0.5 = -100 before, so the tile reads as a
    // gain of 150 although the percentage is negative. A profit of -20 with a change of -120 gives
    // 100 before, a loss of 120.
    if (p < 0 || previous < 0) {
        const double d = std::round(p - previous);
        // An overflowing quotient has no amount to show.
        if (!std::isfinite(d))
            return;
        if (d > 0) {
            tile.change = u"+"_s + cash(d, currency);
            tile.tone = Tone::good;
        } else if (d < 0) {
            // The sign is written by hand and the amount negated, so the formatter gets a positive
            // number and no second minus appears.
            tile.change = u"\u2212"_s + cash(-d, currency);
            tile.tone = Tone::bad;
        } else {
            // The difference rounded to zero, so the amount carries no sign and the tone stays
            // neutral.
            tile.change = cash(0, currency);
        }
        return;
    }
    tile.change = Money::change(c);
    tile.tone = PopoverSnapshot::tone(c, PopoverSnapshot::Direction::higherIsBetter);
}

// A sales-based tile: its value, change and series only when trusted and present.
PopoverSnapshot::Tile salesTile(const QString &title, const std::optional<MetricValue> &metric, bool trusted,
                                PopoverSnapshot::Direction direction, const std::function<QString(double)> &valueText)
{
    PopoverSnapshot::Tile tile{title, emDash, std::nullopt, Tone::neutral, {}};
    // Untrusted sales look just like missing ones: a dash, no change, a neutral tone and no chart.
    if (!trusted || !metric)
        return tile;
    tile.value = valueText(metric->value);
    if (metric->change) {
        tile.change = Money::change(*metric->change);
        tile.tone = PopoverSnapshot::tone(metric->change, direction);
    }
    tile.sparkline = chartOf(metric->sparkline);
    return tile;
}

} // namespace

PopoverSnapshot PopoverSnapshot::make(const MetricsData &data, const std::optional<MetricsMeta> &meta,
                                      MetricPeriod period, const std::optional<QString> &currency, bool approximate)
{
    // Without meta nothing vouches for the sales, so they count as untrusted. The helpers below
    // that dereference meta on a true verdict rely on this.
    const bool trusted = meta && meta->salesAreAuthoritative();
    PopoverSnapshot snapshot;

    const std::optional<MetricValue> &revenue = data.revenue;
    snapshot.hero.label = heroLabel(period);
    // The dash goes through approximately() as well, so how a converted but absent value looks is
    // settled there.
    snapshot.hero.value = approximately(trusted && revenue ? cash(revenue->value, currency) : emDash, approximate);
    const std::optional<double> heroChange = trusted && revenue ? revenue->change : std::nullopt;
    if (heroChange)
        snapshot.hero.change = localizedText(u"%@ vs previous period"_s, {Money::change(*heroChange)});
    snapshot.hero.tone = tone(heroChange, Direction::higherIsBetter);

    const auto money = [&currency](double value) { return cash(value, currency); };

    Tile profit{localizedText(u"Est. profit"_s), emDash, std::nullopt, Tone::neutral, {}};
    if (trusted && data.profit) {
        profit.value = money(data.profit->value);
        profitChange(*data.profit, currency, profit);
        profit.sparkline = chartOf(data.profit->sparkline);
    }

    // Spend is not gated on trust, and its tone stays neutral whichever way it moves, since no
    // direction counts as better.
    Tile spend{localizedText(u"Ad spend"_s), emDash, std::nullopt, Tone::neutral, {}};
    if (data.spend) {
        spend.value = money(data.spend->value);
        if (data.spend->change)
            spend.change = Money::change(*data.spend->change);
        spend.sparkline = chartOf(data.spend->sparkline);
    }

    const Tile orders = salesTile(localizedText(u"Orders"_s), data.purchases, trusted, Direction::higherIsBetter,
                                  [&currency](double value) { return Money::count(value, currency); });

    Tile mer{localizedText(u"Return on ads"_s), emDash, std::nullopt, Tone::neutral, {}};
    if (const auto ratio = merMetric(data, trusted)) {
        mer.value = QString::asprintf("%.2f", ratio->value) + QChar(0x00D7);
        if (ratio->change) {
            mer.change = Money::change(*ratio->change);
            mer.tone = tone(ratio->change, Direction::higherIsBetter);
        }
        mer.sparkline = chartOf(ratio->sparkline);
    }

    const Tile aov = salesTile(localizedText(u"Avg. order"_s), data.aov, trusted, Direction::higherIsBetter, money);
    Tile rto = salesTile(localizedText(u"Returned (RTO)"_s), data.rto, trusted, Direction::lowerIsBetter,
                         [](double value) { return QString::asprintf("%.1f%%", value); });
    // The share's change is in points, as on the Sales screen.
    if (trusted && data.rto) {
        // Replaces the percentage change and the tone that salesTile() has just set; the value and
        // the sparkline stay. This must therefore run after the tile is built.
        const ReturnsPoints points = ReturnsPoints::of(data.rto);
        rto.change = points.text;
        rto.tone = points.tone;
    }

    // The list order is the order handed to the view, and the six entries are present even when
    // their values are dashes.
    snapshot.tiles = {profit, spend, orders, mer, aov, rto};
    snapshot.footer = footerSentence(meta, trusted);
    snapshot.health = healthGrade(meta, trusted);
    return snapshot;
}

QString PopoverSnapshot::approximately(const QString &text, bool approximate)
{
    return Money::approximately(text, approximate);
}

QString PopoverSnapshot::heroLabel(MetricPeriod period)
{
    switch (period) {
    case MetricPeriod::today: return localizedText(u"Today's sales"_s);
    case MetricPeriod::yesterday: return localizedText(u"Yesterday's sales"_s);
    case MetricPeriod::week: return localizedText(u"Sales \u00B7 last 7 days"_s);
    case MetricPeriod::month: return localizedText(u"Sales \u00B7 last 30 days"_s);
    }
    return {};
}

Tone PopoverSnapshot::tone(std::optional<double> percentage, Direction direction)
{
    // A non-finite percentage is stopped before rounding, so it cannot be coloured as a rise or a
    // fall.
    if (!percentage || !std::isfinite(*percentage))
        return Tone::neutral;
    // Judged on the rounded number, so 0.4 stays neutral while 0.5 rounds to 1 and takes a colour.
    const double rounded = std::round(*percentage);
    if (rounded == 0)
        return Tone::neutral;
    const bool up = rounded > 0;
    // Good when the movement and the wanted direction agree: -3 with lowerIsBetter compares false
    // with false and is good, while +3 is bad.
    return up == (direction == Direction::higherIsBetter) ? Tone::good : Tone::bad;
}

std::optional<MetricValue> PopoverSnapshot::merMetric(const MetricsData &data, bool trusted)
{
    if (!trusted || !data.revenue || !data.spend)
        return std::nullopt;
    const MetricValue &revenue = *data.revenue;
    const MetricValue &spend = *data.spend;
    // Zero revenue is allowed and gives a ratio of 0, but spend must be above zero because it is
    // the divisor.
    if (!std::isfinite(revenue.value) || revenue.value < 0 || !std::isfinite(spend.value) || spend.value <= 0)
        return std::nullopt;
    const double value = revenue.value / spend.value;
    if (!std::isfinite(value))
        return std::nullopt;

    MetricValue result;
    result.value = value;
    // The change is worked out from the two previous values, since the percentages cannot simply
    // be subtracted. Revenue 300 after +50 was 200 and spend 100 after +25 was 80, so the ratio
    // went from 2.5 to 3, a change of 20. Both changes must be above -100 to keep the divisors
    // positive.
    if (revenue.change && spend.change && *revenue.change > -100 && *spend.change > -100) {
        const double previousRevenue = revenue.value / (1 + *revenue.change / 100);
        const double previousSpend = spend.value / (1 + *spend.change / 100);
        const double previous = previousRevenue / previousSpend;
        // Zero revenue makes the previous ratio zero too, and a percentage of zero has no meaning,
        // so the value then stands without a change.
        if (previous > 0) {
            const double change = (value - previous) / previous * 100;
            // An overflowing previous period gives no comparison.
            if (std::isfinite(change))
                result.change = change;
        }
    }
    const auto &sales = revenue.sparkline;
    const auto &costs = spend.sparkline;
    // Points are paired by index, so the series must have equal lengths. A single day without
    // spend drops the whole line, because its ratio would divide by zero and leaving it out would
    // shift the rest.
    if (sales && costs && sales->size() == costs->size() && sales->size() > 1
        && std::all_of(costs->begin(), costs->end(), [](double point) { return point > 0; })) {
        QList<double> ratios;
        ratios.reserve(sales->size());
        for (qsizetype i = 0; i < sales->size(); ++i)
            ratios.append(sales->at(i) / costs->at(i));
        result.sparkline = ratios;
    }
    return result;
}

QString PopoverSnapshot::footerSentence(const std::optional<MetricsMeta> &meta, bool trusted)
{
    // Coverage is tested first, so an all-businesses answer gets its sentence whatever the trust
    // verdict. With 3 brands, all fetched but 2 authoritative, it reads "2 of 3"; the count shown
    // is the authoritative one, not the fetched one.
    if (meta && meta->allBrandsCoverage) {
        const AllBrandsCoverage &coverage = *meta->allBrandsCoverage;
        if (wholeCoverage(coverage))
            return localizedText(u"All %@ brands \u00B7 store sales"_s, {QString::number(coverage.totalBrands)});
        return localizedText(u"Store sales for %@ of %@ brands"_s,
                             {QString::number(coverage.authoritativeBrands), QString::number(coverage.totalBrands)});
    }
    // Comes before the trust test, so a store known to be disconnected gets the prompt to connect
    // rather than a sentence about its sales.
    if (meta && meta->commerce && !meta->commerce->connected)
        return localizedText(u"Connect your store for sales \u00B7 ad spend shown"_s);
    if (trusted) {
        // Dereferencing meta here needs trusted to imply a meta, as make() ensures. A label of
        // spaces only is trimmed to nothing and falls through to the general sentence.
        const QString label = meta->commerce && meta->commerce->label ? meta->commerce->label->trimmed() : QString();
        if (!label.isEmpty())
            return localizedText(u"%@ sales \u00B7 Meta + Google spend"_s, {label});
        return localizedText(u"Store sales \u00B7 Meta + Google spend"_s);
    }
    return localizedText(u"Store sales unavailable \u00B7 ad spend shown"_s);
}

PopoverSnapshot::Health PopoverSnapshot::healthGrade(const std::optional<MetricsMeta> &meta, bool trusted)
{
    // For all businesses the grade comes from coverage alone; the data health status is not
    // consulted, and partial coverage is never worse than caution.
    if (meta && meta->allBrandsCoverage) {
        return wholeCoverage(*meta->allBrandsCoverage) ? Health::good : Health::caution;
    }
    if (!trusted)
        return Health::caution;
    const std::optional<QString> status = meta->dataHealth ? meta->dataHealth->status : std::nullopt;
    if (status == u"healthy"_s)
        return Health::good;
    if (status == u"partial"_s)
        return Health::caution;
    if (status == u"poor"_s)
        return Health::bad;
    // Trusted sales with no status, or with one not listed above, are left ungraded instead of
    // being taken for good.
    return Health::unknown;
}

// The text carries no approximate mark; PopoverState hands `converted` on beside it. The ellipsis
// means no figures are held, the dash that they are held but their sales cannot be shown.
QString DashboardMetricsPresentation::menuBarText(bool showRevenue) const
{
    if (!showRevenue)
        return {};
    if (!data)
        return ellipsis;
    if (meta && meta->salesAreAuthoritative() && data->revenue)
        return Money::compact(data->revenue->value, currency);
    return emDash;
}

} // namespace kivo
