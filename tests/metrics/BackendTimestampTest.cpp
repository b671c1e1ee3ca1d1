/*
 * Checks that backend timestamps are parsed strictly into UTC instants and then written as a short
 * day and time in the business's zone. Text that cannot be parsed gives an empty optional from
 * parseDate and a fixed phrase from when. A missing or unknown zone falls back to the local one.
 */
#include "metrics/BackendTimestamp.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

} // namespace

TEST(BackendTimestampTest, ParseDateReadsTheFourShapes)
{
    // Offsets are converted to UTC: 10:36:07+05:30 is 05:06:07, and 23:06:07-06:00 on 3 March
    // falls on 4 March. Six fraction digits are cut to milliseconds. The whole text must match, so
    // even a trailing newline is refused.
    const struct
    {
        QString text;
        std::optional<QDateTime> date;
    } cases[] = {
        {u"2025-03-04T05:06:07.123Z"_s, utc(2025, 3, 4, 5, 6, 7, 123)},
        {u"2025-03-04T05:06:07Z"_s, utc(2025, 3, 4, 5, 6, 7)},
        {u"2025-03-04T10:36:07.123+05:30"_s, utc(2025, 3, 4, 5, 6, 7, 123)},
        {u"2025-03-04T10:36:07+05:30"_s, utc(2025, 3, 4, 5, 6, 7)},
        {u"2025-03-03T23:06:07-06:00"_s, utc(2025, 3, 4, 5, 6, 7)},
        // No zone: the wall-clock time is read as UTC.
        {u"2025-03-04T05:06:07.123456"_s, utc(2025, 3, 4, 5, 6, 7, 123)},
        {u"2025-03-04T05:06:07"_s, utc(2025, 3, 4, 5, 6, 7)},
        // Nothing else.
        {u"2025-03-04"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u" 2025-03-04T05:06:07Z"_s, std::nullopt},
        {u"2025-03-04 05:06:07Z"_s, std::nullopt},
        {u"2025-03-04T05:06Z"_s, std::nullopt},
        {u"2025-02-30T05:06:07Z"_s, std::nullopt},
        {u"2025-03-04T24:06:07Z"_s, std::nullopt},
        {u"2025-03-04T05:06:07+0530"_s, std::nullopt},
        {u"2025-03-04T05:06:07Z\n"_s, std::nullopt},
        {u"2025-03-04T05:06:07\n"_s, std::nullopt},
        {u"soon"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackendTimestamp::parseDate(c.text), c.date) << c.text.toStdString();
}

TEST(BackendTimestampTest, WhenWritesTheBusinessZoneOrSaysNothingWasRecorded)
{
    // Kolkata is 5:30 ahead, so 11:36:07 becomes 17:06:07; the seconds are not shown.
    EXPECT_EQ(BackendTimestamp::when(u"2025-03-04T11:36:07Z"_s, u"Asia/Kolkata"_s), u"4 Mar, 5:06 pm"_s);
    // Twelve-hour clock with lower-case halves of the day.
    EXPECT_EQ(BackendTimestamp::when(u"2025-03-04T18:30:00Z"_s, u"Asia/Kolkata"_s), u"5 Mar, 12:00 am"_s);
    EXPECT_EQ(BackendTimestamp::when(u"2025-03-04T06:30:00Z"_s, u"Asia/Kolkata"_s), u"4 Mar, 12:00 pm"_s);

    for (const std::optional<QString> &text :
         {std::optional<QString>(), std::optional(u""_s), std::optional(u"soon"_s)})
        EXPECT_EQ(BackendTimestamp::when(text, u"Asia/Kolkata"_s), u"date not recorded"_s);
}

TEST(BackendTimestampTest, WhenFallsBackToTheLocalZone)
{
    // A null value means TZ was unset, which differs from empty, so the code below can restore
    // either state. Both texts are taken before the restore and checked after it.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // Qt reads the local zone from TZ at every call.
    const QString local = BackendTimestamp::when(u"2025-03-04T11:36:07Z"_s, std::nullopt);
    const QString unknown = BackendTimestamp::when(u"2025-03-04T11:36:07Z"_s, u"Mars/Olympus"_s);
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // New York is five hours behind UTC on this date, before summer time starts, so 11:36 becomes
    // 6:36.
    EXPECT_EQ(local, u"4 Mar, 6:36 am"_s);
    EXPECT_EQ(unknown, u"4 Mar, 6:36 am"_s);
}
