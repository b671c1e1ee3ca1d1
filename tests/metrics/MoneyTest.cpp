/*
 * Checks the texts made from amounts, counts, changes and shares. Currency codes are normalised
 * first, and a code that cannot be used leads to plain number text instead of a failure. The
 * rounding rules differ on purpose between the functions as tested: full amounts and counts round
 * halves to even, changes and shares round them away from zero.
 */
#include "metrics/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

const std::optional<QString> none = std::nullopt;

} // namespace

TEST(MoneyTest, NormalizesCurrencyCodes)
{
    const struct
    {
        std::optional<QString> text;
        std::optional<QString> code;
    } cases[] = {
        {u"INR"_s, u"INR"_s},
        {u" inr\t"_s, u"INR"_s},
        {u"\u00a0usd\u2009"_s, u"USD"_s}, // space separators of
                                          // any kind are trimmed
        {u"INR."_s, std::nullopt},
        {u"IN"_s, std::nullopt},
        {u"EURO"_s, std::nullopt},
        {u"U1D"_s, std::nullopt},
        {u"\nINR"_s, std::nullopt}, // a line break is not trimmed
        {u"INR\n"_s, std::nullopt},
        {u""_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::normalizedCode(c.text), c.code) << c.text.value_or(u"<none>"_s).toStdString();
}

TEST(MoneyTest, FormatGivesTheICUCurrencyAndDecimalTexts)
{
    // Grouping follows the currency: 1,234,567 is written 12,34,567 for INR but in thousands when
    // the code is unusable, as with "INR.". Halves go to the even neighbour, so 1234.5 gives 1,234
    // and 1235.5 gives 1,236.
    const struct
    {
        double amount;
        std::optional<QString> currency;
        int digits;
        QString text;
    } cases[] = {
        {1234.5, u"usd"_s, 2, u"$1,234.50"_s},
        {1234567, u"INR"_s, 0, u"₹12,34,567"_s},
        {1234567, u" inr "_s, 0, u"₹12,34,567"_s},
        {1234.56, none, 1, u"1,234.6"_s},
        {1234.5, u"EURO"_s, 0, u"1,234"_s},
        {1234.5, u"USD"_s, 0, u"$1,234"_s}, // half to even
        {1235.5, u"USD"_s, 0, u"$1,236"_s},
        {-200, u"USD"_s, 0, u"-$200"_s},
        {5, u"CAD"_s, 2, u"CA$5.00"_s},
        {1234567, u"INR."_s, 0, u"1,234,567"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::format(c.amount, c.currency, c.digits), c.text) << c.amount;
}

TEST(MoneyTest, SymbolComesFromTheFormatterOrTheCode)
{
    // Three letters without a symbol of their own come back as the code itself; text that is not a
    // valid code gives an empty string.
    EXPECT_EQ(Money::symbol(u"usd"_s), u"$"_s);
    EXPECT_EQ(Money::symbol(u"CAD"_s), u"CA$"_s);
    EXPECT_EQ(Money::symbol(u"INR"_s), u"₹"_s);
    EXPECT_EQ(Money::symbol(u"CHF"_s), u"CHF"_s);
    EXPECT_EQ(Money::symbol(u"XYZ"_s), u"XYZ"_s);
    EXPECT_EQ(Money::symbol(u"US"_s), QString());
    EXPECT_EQ(Money::symbol(none), QString());
}

TEST(MoneyTest, CompactUsesSuffixTablesAndCLocaleRounding)
{
    // The suffix is picked from the unrounded amount, before the division. So 99,999 INR stays
    // below the lakh step, becomes 99.999K and rounds to 100K, and 999,950 becomes 1000K instead
    // of 1M. Amounts under 1,000 are cut, not rounded: 999.99 gives 999. The sign survives that
    // cut, which is why -0.4 reads "-0" while -0.0 reads "0". B is the largest suffix, so bigger
    // amounts just grow more digits.
    const struct
    {
        double amount;
        std::optional<QString> currency;
        QString text;
    } cases[] = {
        {999.99, none, u"999"_s},
        {1000, none, u"1K"_s},
        {1240, none, u"1.2K"_s},
        {1260, none, u"1.3K"_s},
        {2'500'000, none, u"2.5M"_s},
        {-2'500'000, none, u"-2.5M"_s},
        {1'500'000'000'000, none, u"1500B"_s},
        {1'000'000'000'000, none, u"1000B"_s},
        {999'950, none, u"1000K"_s},
        {-0.4, none, u"-0"_s},
        {-0.0, none, u"0"_s},
        {150'000, u"INR"_s, u"₹1.5L"_s},
        {12'000'000, u"INR"_s, u"₹1.2Cr"_s},
        {99'999, u"INR"_s, u"₹100K"_s},
        {1'250'000, u" inr"_s, u"₹12.5L"_s},
        {150'000, u"INR."_s, u"150K"_s},
        {-0.4, u"USD"_s, u"-$0"_s},
        {1500, u"CHF"_s, u"CHF 1.5K"_s}, // a letter symbol is set apart by a blank
        {1500, u"CAD"_s, u"CA$1.5K"_s},
        {std::numeric_limits<double>::infinity(), none, u"infB"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::compact(c.amount, c.currency), c.text) << c.amount;
    EXPECT_EQ(Money::compact(std::nan(""), u"USD"_s), u"$nan"_s);
}

TEST(MoneyTest, CountGroupsByLocaleAndRoundsHalfToEven)
{
    EXPECT_EQ(Money::count(1234567, u"INR"_s), u"12,34,567"_s);
    EXPECT_EQ(Money::count(1234567, u"USD"_s), u"1,234,567"_s);
    EXPECT_EQ(Money::count(1234567, none), u"1,234,567"_s);
    EXPECT_EQ(Money::count(2.5, none), u"2"_s);
    EXPECT_EQ(Money::count(3.5, none), u"4"_s);
    EXPECT_EQ(Money::count(-1234, none), u"-1,234"_s);
}

TEST(MoneyTest, ChangeRoundsHalfAwayFromZeroWithUnicodeMinus)
{
    // The sign follows the rounded value, so 0.4 and -0.4 both read "0%" without one. 1e20 does
    // not fit a 64-bit integer and must still print in full. Values that are not finite give a
    // dash.
    const struct
    {
        double percentage;
        QString text;
    } cases[] = {
        {12.5, u"+13%"_s},       {0.5, u"+1%"_s},
        {0.4, u"0%"_s},          {-0.4, u"0%"_s},
        {-12.5, u"\u221213%"_s}, {1e20, u"+100000000000000000000%"_s},
        {std::nan(""), u"—"_s},  {-std::numeric_limits<double>::infinity(), u"—"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::change(c.percentage), c.text) << c.percentage;
}

TEST(MoneyTest, ShareOfAdSpend)
{
    // The first argument is the part and the second the total: 250 of 1,000 is 25 %. A part above
    // the total is allowed, but a zero total, a negative part or a NaN on either side gives no
    // text.
    EXPECT_EQ(Money::share(250, 1000), u"25% of ad spend"_s);
    EXPECT_EQ(Money::share(1, 3), u"33% of ad spend"_s);
    EXPECT_EQ(Money::share(0, 100), u"0% of ad spend"_s);
    EXPECT_EQ(Money::share(15, 10), u"150% of ad spend"_s);
    EXPECT_EQ(Money::share(1, 200), u"1% of ad spend"_s); // 0.5 rounds away from zero
    EXPECT_EQ(Money::share(5, 0), std::nullopt);
    EXPECT_EQ(Money::share(-1, 10), std::nullopt);
    EXPECT_EQ(Money::share(std::nan(""), 10), std::nullopt);
    EXPECT_EQ(Money::share(1, std::nan("")), std::nullopt);
}
