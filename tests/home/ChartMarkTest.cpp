/*
 * Checks how daily chart points turn into separate marks for ad spend and sales. One list with
 * good and bad dates is run through every combination of the two series switches.
 */
#include "home/ChartMark.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

TEST(ChartMarkTest, SpendBeforeSalesAndBadDatesSkipped)
{
    // Only the first and last dates are usable. The others lack zero padding, use another order,
    // or name a day that February doesn't have.
    const QList<ChartPoint> points{{u"2024-03-03"_s, 100, 40},
                                   {u"2024-3-4"_s, 1, 1},
                                   {u"03/05/2024"_s, 1, 1},
                                   {u"2024-02-30"_s, 1, 1},
                                   {u"2024-03-06"_s, 120, 35}};
    EXPECT_EQ(ChartMark::of(points, true, true),
              (QList<ChartMark>{{u"2024-03-03-spend"_s, QDate(2024, 3, 3), u"Ad spend"_s, 40},
                                {u"2024-03-03-sales"_s, QDate(2024, 3, 3), u"Sales"_s, 100},
                                {u"2024-03-06-spend"_s, QDate(2024, 3, 6), u"Ad spend"_s, 35},
                                {u"2024-03-06-sales"_s, QDate(2024, 3, 6), u"Sales"_s, 120}}));
    // The first switch is for sales and the second for spend. One series gives one mark for each
    // of the two valid dates.
    EXPECT_EQ(ChartMark::of(points, true, false).size(), 2);
    EXPECT_EQ(ChartMark::of(points, false, true).first().series, u"Ad spend"_s);
    EXPECT_TRUE(ChartMark::of(points, false, false).isEmpty());
}
