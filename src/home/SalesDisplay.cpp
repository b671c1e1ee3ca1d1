/*
 * Turns the metrics answer and three loosely typed JSON answers into the texts of the Sales
 * screen. SalesDisplay::make stops early when sales are not authoritative, which leaves tiles,
 * returns, best sellers and months empty. Otherwise it words the lead and tiles from typed metrics
 * and hands each JSON answer to its own builder. These builders check the fields they need and
 * skip what does not fit, so one bad answer or entry does not cost the others. The tone rule here
 * also serves the Home tiles.
 */
#include "home/SalesDisplay.h"

#include "home/FigureText.h"
#include "kit/JSFixed.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "metrics/Money.h"
#include "metrics/ReturnsPoints.h"

#include "shell/StableSorted.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QString rateText(double value)
{
    return JSFixed::string(value, 1) + u"%"_s;
}

// Without a metric the tile keeps its dash, with no detail and a neutral tone. The text function
// decides how the value reads, which lets money, counts and rates share this one path.
HomeSnapshot::Tile tile(const QString &label, const std::optional<MetricValue> &metric, const QString &help,
                        const std::function<QString(double)> &text)
{
    HomeSnapshot::Tile result{label, FigureText::noFigure, std::nullopt, Tone::neutral, help};
    if (!metric)
        return result;
    result.value = text(metric->value);
    if (metric->change) {
        result.detail = Money::change(*metric->change);
        result.tone = SalesDisplay::tone(metric->change);
    }
    return result;
}

// The average order is worded together with the order count, so it does not appear when the count
// is absent. With neither orders nor a usable revenue change, the body stays unset.
std::optional<QString> leadBody(const MetricsData &data, int days, const std::optional<QString> &currency)
{
    QStringList sentences;
    if (data.purchases) {
        const QString orders = Money::count(data.purchases->value, currency);
        sentences.append(data.aov ? localizedText(u"%@ orders, %@ average order."_s,
                                                  {orders, Money::format(data.aov->value, currency, 0)})
                                  : localizedText(u"%@ orders."_s, {orders}));
    }
    if (data.revenue && data.revenue->change) {
        // Trend::percent gives nothing for a change too large to word, and the sentence is then
        // left out.
        if (const auto trend = HomeSnapshot::Trend::percent(*data.revenue->change))
            sentences.append(HomeSnapshot::trendSentence(*trend, days));
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(u' ');
}

} // namespace

SalesDisplay SalesDisplay::make(const MetricsEnvelope &metrics, int days, const QString &periodText,
                                const std::optional<QString> &currency, const std::optional<QJsonValue> &rto,
                                const std::optional<QJsonValue> &products, const std::optional<QJsonValue> &pnl)
{
    SalesDisplay view;
    view.trusted = metrics.meta && metrics.meta->salesAreAuthoritative();
    view.lead.label = localizedText(u"Store sales \u00B7 %@"_s, {periodText});
    // Returns before the JSON answers are looked at, so rto, products and pnl have no effect
    // without authoritative sales.
    if (!view.trusted) {
        view.lead.title = FigureText::noFigure;
        view.lead.body = localizedText(
            u"Connect your store to see sales. Ad-platform sales aren\u2019t shown here because they overcount."_s);
        return view;
    }

    const MetricsData &data = metrics.data;
    view.lead.title = data.revenue ? Money::format(data.revenue->value, currency, 0) : FigureText::noFigure;
    view.lead.body = leadBody(data, days, currency);

    const auto money = [&currency](double value) { return Money::format(value, currency, 0); };
    const auto count = [&currency](double value) { return Money::count(value, currency); };
    // meta can be dereferenced without a check here, because the early return above has ruled out
    // an absent one.
    const std::optional<QString> store = metrics.meta->commerce ? metrics.meta->commerce->label : std::nullopt;
    const QString salesHelp = store ? localizedText(u"Sales recorded by %@, cancelled orders left out."_s, {*store})
                                    : localizedText(u"Sales recorded by your store, cancelled orders left out."_s);
    view.tiles.append(tile(localizedText(u"Sales"_s), data.revenue, salesHelp, money));
    view.tiles.append(
        tile(localizedText(u"Orders"_s), data.purchases, localizedText(u"Orders placed in this period."_s), count));
    view.tiles.append(
        tile(localizedText(u"Average order"_s), data.aov, localizedText(u"Sales \u00F7 orders."_s), money));
    auto returned =
        tile(localizedText(u"Returned (RTO)"_s), data.rto,
             localizedText(u"Share of shipped orders returned to origin (refused or undelivered)."_s), rateText);
    // tile() would colour a rising return rate as good, since it treats an increase as an
    // improvement. Detail and tone are therefore both replaced with those made for returns.
    const ReturnsPoints points = ReturnsPoints::of(data.rto);
    returned.detail = points.text;
    returned.tone = points.tone;
    view.tiles.append(returned);

    view.returns = makeReturns(rto, currency);
    // Shows at most the five best-selling products.
    view.bestSellers = makeBestSellers(products, 5, currency);
    view.months = makeMonths(pnl, currency);
    return view;
}

// Walks down value, data and overview, and gives up with no card at the first level that is not an
// object. The rate and the order total are required, while the other figures just shorten the text
// when absent.
std::optional<SalesDisplay::Returns> SalesDisplay::makeReturns(const std::optional<QJsonValue> &value,
                                                               const std::optional<QString> &currency)
{
    if (!value || !value->isObject())
        return std::nullopt;
    const auto data = value->toObject().value(u"data"_s);
    if (!data.isObject())
        return std::nullopt;
    const auto overviewValue = data.toObject().value(u"overview"_s);
    if (!overviewValue.isObject())
        return std::nullopt;
    const auto overview = overviewValue.toObject();
    const auto rate = ViewJSON::number(overview.value(u"rto_rate"_s));
    const auto total = ViewJSON::number(overview.value(u"total_orders"_s));
    // A total of 0 means nothing was shipped, so a rate would describe no orders.
    if (!rate || !total || *total == 0)
        return std::nullopt;
    // An absent count reads as 0 and does not hide the card, because the rate is already known.
    const double returned = ViewJSON::number(overview.value(u"rto_orders"_s)).value_or(0);

    QStringList sentences{localizedText(u"%@ of %@ shipped orders came back."_s,
                                        {Money::count(returned, currency), Money::count(*total, currency)})};
    const auto lost = ViewJSON::number(overview.value(u"revenue_lost"_s));
    // The shipping cost is mentioned only as an addition to lost sales, so without a loss it is
    // not shown even if the answer has one.
    if (lost && *lost != 0) {
        const auto shipping = ViewJSON::number(overview.value(u"logistics_cost"_s));
        sentences.append(shipping && *shipping != 0
                             ? localizedText(u"%@ of sales were lost, plus %@ in shipping."_s,
                                             {Money::format(*lost, currency, 0), Money::format(*shipping, currency, 0)})
                             : localizedText(u"%@ of sales were lost."_s, {Money::format(*lost, currency, 0)}));
    }

    Returns returns{rateText(*rate), sentences.join(u' '), {}};
    // Only the courier's data knows how each order was paid.
    const auto source = data.toObject().value(u"source"_s);
    // Compares just the beginning, so a longer source name that starts the same way also
    // qualifies.
    if (source.isString() && source.toString().startsWith(u"shiprocket"_s)) {
        for (const auto &entry : ViewJSON::records(data.toObject().value(u"by_payment"_s))) {
            const auto method = entry.value(u"method"_s);
            const auto methodRate = ViewJSON::number(entry.value(u"rto_rate"_s));
            const auto orders = ViewJSON::number(entry.value(u"orders"_s));
            // Entries without a name, a rate or any orders are skipped one by one, and the
            // remaining payment methods keep their order.
            if (!method.isString() || method.toString().isEmpty() || !methodRate || !orders || *orders == 0)
                continue;
            const QString name =
                method.toString() == u"COD"_s ? localizedText(u"Cash on delivery"_s) : method.toString();
            // The last value flags a method that does worse than the whole: with an overall rate
            // of 12, a method at 18 is flagged and one at exactly 12 is not.
            returns.byPayment.append({name, rateText(*methodRate),
                                      localizedText(u"%@ orders"_s, {Money::count(*orders, currency)}),
                                      *methodRate > *rate});
        }
    }
    return returns;
}

// Filters first and ranks afterwards, so products without a title or without sales never use up
// one of the limited places.
QList<SalesDisplay::BestSeller> SalesDisplay::makeBestSellers(const std::optional<QJsonValue> &value, int limit,
                                                              const std::optional<QString> &currency)
{
    struct Sold
    {
        QJsonObject product;
        double units = 0;
    };
    QList<Sold> sold;
    for (const auto &product : listOf(value.value_or(QJsonValue()))) {
        const auto units = ViewJSON::number(product.value(u"units_sold"_s));
        if (product.value(u"title"_s).isString() && units && *units > 0)
            sold.append({product, *units});
    }
    // The sort is stable: products with equal units keep the order of the answer, and the list
    // does not reshuffle between loads.
    const auto ranked = stableSorted(sold, [](const Sold &a, const Sold &b) { return a.units > b.units; });

    QList<BestSeller> result;
    // QList::mid can take a negative length as "to the end", so a negative limit is raised to 0
    // and gives an empty list.
    for (const auto &[product, units] : ranked.mid(0, std::max(limit, 0))) {
        BestSeller seller{product.value(u"title"_s).toString(),
                          localizedText(u"In %@ orders"_s, {Money::count(units, currency)}), std::nullopt, false};
        const auto status = product.value(u"stock_status"_s);
        const auto quantity = ViewJSON::number(product.value(u"stock_qty"_s));
        // The status outranks the quantity: a product marked out_of_stock reads so even if its
        // quantity says 8.
        if (status.isString() && status.toString() == u"out_of_stock"_s) {
            seller.stock = localizedText(u"Out of stock"_s);
            seller.low = true;
        } else if (quantity && *quantity == 0) {
            seller.stock = localizedText(u"Out of stock"_s);
            seller.low = true;
        } else if (quantity && *quantity < 20) {
            seller.stock = localizedText(u"%@ left"_s, {Money::count(*quantity, currency)});
            seller.low = true;
        }
        result.append(seller);
    }
    return result;
}

// A month needs its label, sales and profit to be listed. An absent return rate costs just its own
// cell, which shows a dash.
QList<SalesDisplay::Month> SalesDisplay::makeMonths(const std::optional<QJsonValue> &value,
                                                    const std::optional<QString> &currency)
{
    // "March 2024" becomes "Mar 2024".
    static const QRegularExpression shortName(u"^(\\w{3})\\w*"_s, QRegularExpression::UseUnicodePropertiesOption);
    QList<Month> result;
    for (const auto &entry : listOf(value.value_or(QJsonValue()))) {
        const auto label = entry.value(u"label"_s);
        const auto sales = ViewJSON::number(entry.value(u"gross_revenue"_s));
        const auto profit = ViewJSON::number(entry.value(u"true_net_profit"_s));
        if (!label.isString() || !sales || !profit)
            continue;
        const auto returned = ViewJSON::number(entry.value(u"rto_rate_orders"_s));
        // The pattern is anchored at the start, so the year is untouched and a three-letter month
        // such as "May 2024" comes out unchanged. The profit's sign is tested on the raw value, so
        // a small loss is marked bad even if it rounds to 0.
        result.append({QString(label.toString()).replace(shortName, u"\\1"_s), Money::format(*sales, currency, 0),
                       returned ? rateText(*returned) : FigureText::noFigure, Money::format(*profit, currency, 0),
                       *profit < 0 ? Tone::bad : Tone::neutral, ViewJSON::isTrue(entry.value(u"matured"_s))});
    }
    return result;
}

Tone SalesDisplay::tone(std::optional<double> change)
{
    if (!change)
        return Tone::neutral;
    // Judges the rounded change so that the colour fits the whole percentage: 0.4 is neutral, 0.5
    // rounds to 1 and is good, and -1.6 rounds to -2 and is bad. A change that does not fit 64
    // bits is neutral too.
    const auto rounded = FigureText::roundedWhole(*change);
    if (!rounded || *rounded == 0)
        return Tone::neutral;
    return *rounded > 0 ? Tone::good : Tone::bad;
}

// Accepts a list wrapped in an object's data field as well as a bare one, so both answer shapes
// reach the builders as the same records.
QList<QJsonObject> SalesDisplay::listOf(const QJsonValue &value)
{
    if (value.isObject())
        return ViewJSON::records(value.toObject().value(u"data"_s));
    return ViewJSON::records(value);
}

const QString &SalesDisplay::monthsHelp()
{
    static const QString text =
        localizedText(u"Each order\u2019s returns are counted in the month it was placed, so recent months keep "
                      "changing until returns settle (about 45 days)."_s);
    return text;
}

} // namespace kivo
