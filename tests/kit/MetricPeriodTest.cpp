/*
 * Known raw numbers map to a period, while 14 and 0 give no value instead of a nearest match.
 */
#include "kit/MetricPeriod.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(MetricPeriodTest, RawValues)
{
    EXPECT_EQ(metricPeriodFromRaw(-1), MetricPeriod::yesterday);
    EXPECT_EQ(metricPeriodFromRaw(30), MetricPeriod::month);
    EXPECT_EQ(metricPeriodFromRaw(14), std::nullopt);
    EXPECT_EQ(metricPeriodFromRaw(0), std::nullopt);
}
