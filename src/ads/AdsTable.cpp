/*
 * Turns campaign rows and the chosen filter, search and sort into what the campaign table shows,
 * without touching a widget or keeping the choices itself. The columns and a row's cells are two
 * arrays of five matched only by position, so a column that is moved or replaced has to change in
 * both.
 */
#include "ads/AdsTable.h"

#include "kit/LocalizedText.h"
#include "metrics/Money.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::AdsTable {

const std::array<Column, 5> &columns()
{
    using Key = AdsDisplay::SortKey;
    // Filled on the first call and kept, so the titles and tooltips are looked up once.
    static const std::array<Column, 5> table{{
        {Key::spend, localizedText(u"Spend"_s), 104, localizedText(u"Sort by spend"_s),
         localizedText(u"Sort by spend"_s), false},
        {Key::revenue, localizedText(u"Sales (reported)"_s), 132, AdsDisplay::reportedHelp(),
         localizedText(u"Sort by sales (reported)"_s), true},
        {Key::roas, localizedText(u"Return"_s), 72, localizedText(u"Sort by return"_s),
         localizedText(u"Sort by return"_s), false},
        {Key::orders, localizedText(u"Orders"_s), 72, localizedText(u"Sort by orders"_s),
         localizedText(u"Sort by orders"_s), false},
        {Key::cpa, localizedText(u"Cost per order"_s), 112, localizedText(u"Sort by cost per order"_s),
         localizedText(u"Sort by cost per order"_s), false},
    }};
    return table;
}

std::array<Cell, 5> cells(const AdRow &row, const std::optional<QString> &currency)
{
    const QString dash = u"—"_s;
    // The verdict tints the return cell alone. A row without a verdict keeps the primary colour,
    // and the dash of a missing return takes the same colour a number would.
    ColorToken returnColor = ColorToken::textPrimary;
    if (row.verdict == AdRow::Verdict::wasting)
        returnColor = ColorToken::negative;
    else if (row.verdict == AdRow::Verdict::winner)
        returnColor = ColorToken::positive;
    return {{
        {Money::format(row.spend, currency, 0), ColorToken::textPrimary},
        {Money::format(row.revenue, currency, 0), ColorToken::textSecondary},
        {row.roas ? AdsDisplay::returnText(*row.roas) : dash, returnColor},
        {Money::count(static_cast<double>(row.orders), currency), ColorToken::textPrimary},
        {row.cpa ? Money::format(*row.cpa, currency, 0) : dash, ColorToken::textPrimary},
    }};
}

QString accessibilityLabel(const AdRow &row, const std::optional<QString> &currency)
{
    return localizedText(u"%@, %@, spend %@"_s,
                         {row.name, AdsDisplay::subline(row), Money::format(row.spend, currency, 0)});
}

QString accessibilityHint()
{
    return localizedText(u"Shows this campaign's numbers"_s);
}

QString chipTitle(AdsDisplay::Filter filter, const QMap<AdsDisplay::Filter, int> &counts)
{
    return AdsDisplay::title(filter) + u' ' + QString::number(counts.value(filter, 0));
}

Sort tapped(const Sort &current, AdsDisplay::SortKey column)
{
    // From spend descending, a tap on spend gives spend ascending, a tap on orders gives orders
    // descending, and a tap on cost per order gives ascending, which puts the cheapest orders on
    // top.
    if (column == current.key)
        return {column, !current.ascending};
    return {column, column == AdsDisplay::SortKey::cpa};
}

QList<AdRow> shownRows(const AdsDisplay &view, AdsDisplay::Filter filter, const QString &query, const Sort &sort)
{
    return AdsDisplay::sort(AdsDisplay::filter(view.rows, filter, query), sort.key, sort.ascending);
}

QList<AdsDisplay::Fact> sheetFacts(const AdRow &row, const std::optional<QString> &currency)
{
    QList<AdsDisplay::Fact> facts = AdsDisplay::facts(row, currency);
    // The sheet's grid puts two facts on a line, so five facts become six. Without the blank pair
    // the last line would have a hole with the grid's hairline colour showing through it.
    if (facts.size() % 2 != 0)
        facts.append({u" "_s, u" "_s});
    return facts;
}

} // namespace kivo::AdsTable
