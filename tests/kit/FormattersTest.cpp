/*
 * Checks that one UTC instant is written with the clock, day and word order of the zone and locale
 * passed in.
 */
#include "kit/Formatters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(FormattersTest, ClockTimeInTheZoneWithItsShortName)
{
    const QDateTime instant(QDate(2025, 1, 15), QTime(14, 5), Qt::UTC);
    // In January New York is five hours behind UTC and Berlin one ahead, so 14:05 reads 9:05 and
    // 15:05. The American form has a narrow no-break space before AM.
    EXPECT_EQ(Formatters::time(instant, QTimeZone("America/New_York"), u"en_US"_s), u"9:05\u202FAM EST"_s);
    EXPECT_EQ(Formatters::time(instant, QTimeZone("Europe/Berlin"), u"de_DE"_s), u"15:05 MEZ"_s);
}

TEST(FormattersTest, SkeletonInTheLocalesOrderAndTheZonesDay)
{
    // Late on the 15th in UTC is already the 16th in Kolkata.
    const QDateTime instant(QDate(2025, 1, 15), QTime(20, 0), Qt::UTC);
    const auto dayMonth = [&](const char *zone, const char *locale) {
        // 20:00 UTC plus 5:30 is 01:30 on the 16th in Kolkata, while New York is still at 15:00 on
        // the 15th.
        return Formatters::skeleton(instant, u"dMMM"_s, QTimeZone(zone), QString::fromLatin1(locale), u"HH:mm"_s);
    };
    EXPECT_EQ(dayMonth("Asia/Kolkata", "en_GB"), u"16 Jan"_s);
    EXPECT_EQ(dayMonth("America/New_York", "en_US"), u"Jan 15"_s);
}
