#include "ads/AdsTable.h"

#include "kit/LocalizedText.h"
#include "metrics/Money.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::AdsTable {

const std::array<Column, 5> &columns()
{
    using Key = AdsView::SortKey;
    static const std::array<Column, 5> table{{
        {Key::spend, localizedText(u"Spend"_s), 104, localizedText(u"Sort by spend"_s),
         localizedText(u"Sort by spend"_s), false},
        {Key::revenue, localizedText(u"Sales (reported)"_s), 132, AdsView::reportedHelp(),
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
    ColorToken returnColor = ColorToken::textPrimary;
    if (row.verdict == AdRow::Verdict::wasting)
        returnColor = ColorToken::negative;
    else if (row.verdict == AdRow::Verdict::winner)
        returnColor = ColorToken::positive;
    return {{
        {Money::format(row.spend, currency, 0), ColorToken::textPrimary},
        {Money::format(row.revenue, currency, 0), ColorToken::textSecondary},
        {row.roas ? AdsView::returnText(*row.roas) : dash, returnColor},
        {Money::count(static_cast<double>(row.orders), currency), ColorToken::textPrimary},
        {row.cpa ? Money::format(*row.cpa, currency, 0) : dash, ColorToken::textPrimary},
    }};
}

QString accessibilityLabel(const AdRow &row, const std::optional<QString> &currency)
{
    return localizedText(u"%@, %@, spend %@"_s, {row.name, AdsView::subline(row), Money::format(row.spend, currency, 0)});
}

QString accessibilityHint()
{
    return localizedText(u"Shows this campaign's numbers"_s);
}

QString chipTitle(AdsView::Filter filter, const QMap<AdsView::Filter, int> &counts)
{
    return AdsView::title(filter) + u' ' + QString::number(counts.value(filter, 0));
}

Sort tapped(const Sort &current, AdsView::SortKey column)
{
    if (column == current.key)
        return {column, !current.ascending};
    return {column, column == AdsView::SortKey::cpa};
}

QList<AdRow> shownRows(const AdsView &view, AdsView::Filter filter, const QString &query, const Sort &sort)
{
    return AdsView::sort(AdsView::filter(view.rows, filter, query), sort.key, sort.ascending);
}

QList<AdsView::Fact> sheetFacts(const AdRow &row, const std::optional<QString> &currency)
{
    QList<AdsView::Fact> facts = AdsView::facts(row, currency);
    if (facts.size() % 2 != 0)
        facts.append({u" "_s, u" "_s});
    return facts;
}

} // namespace kivo::AdsTable
