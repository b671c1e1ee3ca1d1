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

TEST(FormattersTest, SkeletonInTheLocalesOrderAndTheZonesDay)
{
    // Late on the 15th in UTC is already the 16th in Kolkata.
    const QDateTime instant(QDate(2025, 1, 15), QTime(20, 0), Qt::UTC);
    const auto dayMonth = [&](const char *zone, const char *locale) {
        return Formatters::skeleton(instant, QStringLiteral("dMMM"), QTimeZone(zone), QString::fromLatin1(locale),
                                    QStringLiteral("HH:mm"));
    };
    EXPECT_EQ(dayMonth("Asia/Kolkata", "en_GB"), QStringLiteral("16 Jan"));
    EXPECT_EQ(dayMonth("America/New_York", "en_US"), QStringLiteral("Jan 15"));
}
