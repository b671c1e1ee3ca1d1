/*
 * Checks the ratio of store sales to ad spend, which exists only when the sales are authoritative
 * and the result is a finite number.
 */
#include "metrics/MERPresentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

TEST(MERPresentationTest, NeedsAuthoritativeSalesAndPositiveSpend)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Zero sales are a valid ratio of 0, whereas zero spend has none. Finite inputs are not
    // enough: 1e308 / 1e-308 exceeds the range of a double.
    const struct
    {
        std::optional<double> revenue;
        std::optional<double> spend;
        bool authoritative;
        std::optional<double> value;
    } cases[] = {
        {500, 100, true, 5},
        {0, 100, true, 0},
        {500, 0, true, std::nullopt},
        {-5, 10, true, std::nullopt},
        {500, 100, false, std::nullopt},
        {std::nullopt, 100, true, std::nullopt},
        {500, std::nullopt, true, std::nullopt},
        {inf, 100, true, std::nullopt},
        {1e308, 1e-308, true, std::nullopt}, // quotient overflows
    };
    for (const auto &c : cases)
        EXPECT_EQ(MERPresentation::value(c.revenue, c.spend, c.authoritative), c.value);
    EXPECT_EQ(MERPresentation::definition(), u"Store sales ÷ combined Meta and Google ad spend"_s);
}
