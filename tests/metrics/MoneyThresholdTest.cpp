/*
 * Checks how a rupee threshold is turned into another currency: fixed rates come first, live rates
 * fill the gaps, and otherwise the rupee amount is kept.
 */
#include "metrics/MoneyThreshold.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

TEST(MoneyThresholdTest, FixedTableWinsOverLiveRates)
{
    const ExchangeTable live{{{u"USD"_s, 1.0}, {u"INR"_s, 80.0}, {u"EUR"_s, 2.0}, {u"VND"_s, 25000.0}}, std::nullopt};
    EXPECT_EQ(MoneyThreshold::perDollar().size(), 28);
    // The live table would give 10000 / 80 = 125 here; the fixed one gives about 103.38.
    EXPECT_DOUBLE_EQ(MoneyThreshold::fromRupees(10000, u"USD"_s, live), 10000 / 96.73);
    EXPECT_DOUBLE_EQ(MoneyThreshold::fromRupees(10000, u" eur"_s, live), 10000 * 0.894694 / 96.73);
    // VND has no fixed rate, so the live table decides: 10000 * 25000 / 80 = 3125000.
    EXPECT_DOUBLE_EQ(MoneyThreshold::fromRupees(10000, u"VND"_s, live), 10000 * 25000.0 / 80.0);
}

TEST(MoneyThresholdTest, StaysInRupeesWhenNothingConverts)
{
    const ExchangeTable withoutINR{{{u"USD"_s, 1.0}, {u"VND"_s, 25000.0}}, std::nullopt};
    EXPECT_EQ(MoneyThreshold::fromRupees(10000, u"INR"_s, std::nullopt), 10000);
    EXPECT_EQ(MoneyThreshold::fromRupees(10000, u"rupees"_s, std::nullopt), 10000);
    EXPECT_EQ(MoneyThreshold::fromRupees(10000, std::nullopt, std::nullopt), 10000);
    EXPECT_EQ(MoneyThreshold::fromRupees(10000, u"VND"_s, std::nullopt), 10000);
    // VND is in this table, but without INR there is no rate to divide by.
    EXPECT_EQ(MoneyThreshold::fromRupees(10000, u"VND"_s, withoutINR), 10000);
}
