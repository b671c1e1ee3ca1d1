#include "platform/StatusItem.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(StatusItemTest, ClicksAreReportedAtTheIconWhereTheTrayTellsWhereItIs)
{
    EXPECT_EQ(StatusItem::clickPoint(QRect(1200, 0, 24, 24), QPoint(5, 5)), QPoint(1211, 11));
    // No place given (a StatusNotifierItem host), or an empty one: the pointer.
    EXPECT_EQ(StatusItem::clickPoint(QRect(), QPoint(640, 10)), QPoint(640, 10));
    EXPECT_EQ(StatusItem::clickPoint(QRect(100, 0, 0, 0), QPoint(640, 10)), QPoint(640, 10));
}

} // namespace
} // namespace kivo
