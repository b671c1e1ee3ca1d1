#pragma once

#include "ads/AdRow.h"
#include "ads/AdsDisplay.h"
#include "kit/DesignToken.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace kivo {

// What the Ads screen's campaign table shows: its sortable columns, the texts and colours
// of a row's cells, the chips' titles and how a tap on a column changes the sort.
namespace AdsTable {

struct Column
{
    AdsDisplay::SortKey key;
    QString title;
    int width; // the header button's and the row cells' width
    QString tooltip;
    QString accessibilityLabel;
    bool explained; // its tooltip says more than "Sort by": an info symbol marks it

    bool operator==(const Column &) const = default;
};
// Spend, sales (reported), return, orders, cost per order.
const std::array<Column, 5> &columns();

struct Cell
{
    QString text;
    ColorToken color;
    bool operator==(const Cell &) const = default;
};
// The five number cells of a row, in the order of the columns.
std::array<Cell, 5> cells(const AdRow &row, const std::optional<QString> &currency);

// "Summer sale, Meta · Active, spend ₹4,500"
QString accessibilityLabel(const AdRow &row, const std::optional<QString> &currency);
QString accessibilityHint();

// "Winners 3": the chip's title and its count, plain digits, 0 without an entry.
QString chipTitle(AdsDisplay::Filter filter, const QMap<AdsDisplay::Filter, int> &counts);

struct Sort
{
    AdsDisplay::SortKey key = AdsDisplay::SortKey::spend;
    bool ascending = false;
    bool operator==(const Sort &) const = default;
};
// A tap on the active column flips the direction; another column starts ascending for
// cost per order and descending otherwise.
Sort tapped(const Sort &current, AdsDisplay::SortKey column);

// The rows the table shows for the chosen chip, search text and sort.
QList<AdRow> shownRows(const AdsDisplay &view, AdsDisplay::Filter filter, const QString &query, const Sort &sort);

// The campaign sheet's facts, with one blank pair when needed to fill the grid's last line.
QList<AdsDisplay::Fact> sheetFacts(const AdRow &row, const std::optional<QString> &currency);

} // namespace AdsTable
} // namespace kivo
