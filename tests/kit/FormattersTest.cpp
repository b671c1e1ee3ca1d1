#include "kit/Formatters.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(FormattersTest, ClockTimeInTheZoneWithItsShortName)
{
    const QDateTime instant(QDate(2025, 1, 15), QTime(14, 5), Qt::UTC);
    EXPECT_EQ(Formatters::time(instant, QTimeZone("America/New_York"), QStringLiteral("en_US")),
              QStringLiteral("9:05\u202FAM EST"));
    EXPECT_EQ(Formatters::time(instant, QTimeZone("Europe/Berlin"), QStringLiteral("de_DE")),
              QStringLiteral("15:05 MEZ"));
}
