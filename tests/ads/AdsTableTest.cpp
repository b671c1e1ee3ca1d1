/*
 * Checks the texts, colours, columns, sort switching and sheet facts that AdsTable derives from a
 * row, without building a widget. The cell, label and fact tests share one row helper, so a case
 * passes in just the return, verdict and cost per order it varies. The currency is handed to the
 * calls as a code, which is why rupee texts are expected whatever locale the machine has.
 */
#include "ads/AdsTable.h"

#include "AdsFixtures.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using Key = AdsDisplay::SortKey;

namespace {

const std::optional<QString> inr = u"INR"_s;

AdRow row(std::optional<double> roas, std::optional<AdRow::Verdict> verdict, std::optional<double> cpa = std::nullopt)
{
    AdRow row;
    row.id = u"1"_s;
    row.name = u"Summer sale"_s;
    row.status = AdRow::Status::active;
    // Not a whole number, so that the expected ₹4,500 also shows the fraction being rounded away.
    row.spend = 4500.4;
    row.revenue = 13500;
    row.roas = roas;
    // Seven digits tell Indian grouping (12,34,567) from grouping by thousands (1,234,567).
    row.orders = 1234567;
    row.cpa = cpa;
    row.verdict = verdict;
    return row;
}

} // namespace

TEST(AdsTableTest, CellsFollowTheVerdict)
{
    using C = AdsTable::Cell;
    EXPECT_EQ(AdsTable::cells(row(3, AdRow::Verdict::winner, 12.6), inr),
              (std::array<C, 5>{{{u"₹4,500"_s, ColorToken::textPrimary},
                                 {u"₹13,500"_s, ColorToken::textSecondary},
                                 {u"3.00×"_s, ColorToken::positive},
                                 {u"12,34,567"_s, ColorToken::textPrimary},
                                 {u"₹13"_s, ColorToken::textPrimary}}}));
    // A missing return still takes the verdict's colour, dash included, while a missing cost per
    // order stays in the plain text colour.
    const auto wasting = AdsTable::cells(row(std::nullopt, AdRow::Verdict::wasting), inr);
    EXPECT_EQ(wasting[2], (C{u"—"_s, ColorToken::negative}));
    EXPECT_EQ(wasting[4], (C{u"—"_s, ColorToken::textPrimary}));
    EXPECT_EQ(AdsTable::cells(row(1.5, std::nullopt), inr)[2], (C{u"1.50×"_s, ColorToken::textPrimary}));
}

TEST(AdsTableTest, ReturnNeverUsesADecimalComma)
{
    const QLocale previous;
    // The default locale belongs to the whole process, so it is put back below; EXPECT rather than
    // ASSERT lets the test reach that line even on a mismatch.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(AdsTable::cells(row(2.5, std::nullopt), inr)[2].text, u"2.50×"_s);
    QLocale::setDefault(previous);
}

TEST(AdsTableTest, ColumnsAndLabels)
{
    QStringList titles;
    int width = 0;
    for (const auto &column : AdsTable::columns()) {
        titles << column.title;
        width += column.width;
        EXPECT_EQ(column.explained, column.key == Key::revenue);
    }
    EXPECT_EQ(titles, (QStringList{u"Spend"_s, u"Sales (reported)"_s, u"Return"_s, u"Orders"_s, u"Cost per order"_s}));
    EXPECT_EQ(width, 104 + 132 + 72 + 72 + 112);
    EXPECT_EQ(AdsTable::columns()[1].tooltip, AdsDisplay::reportedHelp());
    EXPECT_EQ(AdsTable::columns()[1].accessibilityLabel, u"Sort by sales (reported)"_s);
    EXPECT_EQ(AdsTable::accessibilityLabel(row(3, std::nullopt), inr), u"Summer sale, Meta · Active, spend ₹4,500"_s);

    const QMap<AdsDisplay::Filter, int> counts{{AdsDisplay::Filter::winners, 1234}};
    EXPECT_EQ(AdsTable::chipTitle(AdsDisplay::Filter::winners, counts), u"Winners 1234"_s);
    // A filter absent from the counts reads as 0 rather than losing its number.
    EXPECT_EQ(AdsTable::chipTitle(AdsDisplay::Filter::google, counts), u"Google 0"_s);
}

TEST(AdsTableTest, TappingColumns)
{
    const AdsTable::Sort start;
    EXPECT_EQ(start, (AdsTable::Sort{Key::spend, false}));
    // A tap on the current column flips its direction. A tap on another column starts that
    // column's own first direction: ascending for cost per order, descending for orders and sales,
    // whatever the direction was before.
    EXPECT_EQ(AdsTable::tapped(start, Key::spend), (AdsTable::Sort{Key::spend, true}));
    const auto cpa = AdsTable::tapped(start, Key::cpa);
    EXPECT_EQ(cpa, (AdsTable::Sort{Key::cpa, true}));
    EXPECT_EQ(AdsTable::tapped(cpa, Key::cpa), (AdsTable::Sort{Key::cpa, false}));
    EXPECT_EQ(AdsTable::tapped(cpa, Key::orders), (AdsTable::Sort{Key::orders, false}));
    EXPECT_EQ(AdsTable::tapped({Key::roas, true}, Key::revenue), (AdsTable::Sort{Key::revenue, false}));
}

TEST(AdsTableTest, SheetFactsFillTheLastLine)
{
    AdRow google = row(2, std::nullopt);
    google.platform = AdRow::Platform::google;
    const auto facts = AdsTable::sheetFacts(google, inr);
    ASSERT_EQ(facts.size(), 8);
    // The eighth fact is a blank label and value that pads the list; a Meta row has ten.
    EXPECT_EQ(facts.last(), (AdsDisplay::Fact{u" "_s, u" "_s}));
    EXPECT_EQ(AdsTable::sheetFacts(row(2, std::nullopt), inr).size(), 10);
}
