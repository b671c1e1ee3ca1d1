/*
 * Pins fixed-digit number text, including halves, signed zeros, large values and values that are
 * not finite.
 */
#include "kit/JSFixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(JSFixedTest, RoundsLikeTheDashboard)
{
    struct Case
    {
        double value;
        int digits;
        const char *expected;
    };
    // Rounding follows the stored binary value: 1.005 lies just below the half and gives 1.00,
    // while 0.125 is an exact half and moves away from zero to 0.13. A small negative number keeps
    // its sign after rounding to zero, but negative zero itself loses it.
    const Case cases[] = {
        {1.005, 2, "1.00"},
        {2.5, 0, "3"},
        {0.125, 2, "0.13"},
        {1.45, 1, "1.4"},
        {999.996, 2, "1000.00"},
        {99.5, 0, "100"},
        {-0.5, 0, "-1"},
        {-0.001, 2, "-0.00"},
        {-0.0, 2, "0.00"},
        {1234.5678, 1, "1234.6"},
        {12, 0, "12"},
        {0.5, 0, "1"},
        {9.995, 2, "9.99"},
        {1e21, 0, "1000000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
        {INFINITY, 2, "inf"},
        {-INFINITY, 0, "-inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kivo::JSFixed::string(c.value, c.digits).toStdString(), c.expected)
            << c.value << " with " << c.digits;
}
