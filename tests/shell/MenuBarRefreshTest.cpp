/*
 * Checks that the refresh interval keeps 2, 5, 10 and 30 minutes and that the other numbers tried
 * become 5.
 */
#include "shell/MenuBarRefresh.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(MenuBarRefreshTest, OnlyTheOfferedIntervalsCount)
{
    for (int offered : {2, 5, 10, 30})
        EXPECT_EQ(MenuBarRefresh::minutes(offered), offered);
    for (int other : {0, 1, 3, 7, 60, -5})
        EXPECT_EQ(MenuBarRefresh::minutes(other), 5) << other;
}

} // namespace
} // namespace kivo
