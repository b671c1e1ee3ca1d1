/*
 * Covers the day arithmetic behind ledger requests: reading a day from text, shifting and printing
 * it, and turning a range or a set of filters into query items. Days travel as ISO text and are
 * read as midnight UTC. Text that is not a day comes back unchanged from shifting and printing
 * instead of failing.
 */
#include "ledger/BrainLedgerDays.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::BrainLedger;

namespace {

QDateTime utcMidnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

} // namespace

TEST(BrainLedgerDaysTest, UtcDayReadsTheFirstTenCharacters)
{
    // What follows the tenth character, time and offset included, is ignored. Single-digit months
    // and days are accepted, but impossible dates such as 30 February give nothing instead of
    // rolling over into March.
    const struct
    {
        QString text;
        std::optional<QDateTime> day;
    } cases[] = {
        {u"2025-03-04"_s, utcMidnight(2025, 3, 4)},
        {u"2025-03-04T23:59:59+05:30"_s, utcMidnight(2025, 3, 4)},
        {u"2025-3-4"_s, utcMidnight(2025, 3, 4)},
        {u"March 4"_s, std::nullopt},
        {u"2025-03"_s, std::nullopt},
        {u"2025-13-40"_s, std::nullopt},
        {u"2025-02-30"_s, std::nullopt},
        {u"2025-W10"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utcDay(c.text), c.day) << c.text.toStdString();
}

TEST(BrainLedgerDaysTest, ShiftMovesDaysAcrossMonthsAndLeapYears)
{
    EXPECT_EQ(shift(u"2025-03-01"_s, -1), u"2025-02-28"_s);
    EXPECT_EQ(shift(u"2024-03-01"_s, -1), u"2024-02-29"_s);
    EXPECT_EQ(shift(u"2024-12-31"_s, 1), u"2025-01-01"_s);
    EXPECT_EQ(shift(u"soon"_s, 5), u"soon"_s);
}

TEST(BrainLedgerDaysTest, TodayIsTheDayInTheZoneOrInUtc)
{
    const QDateTime lateEvening(QDate(2025, 3, 4), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(todayISO(lateEvening), u"2025-03-04"_s);
    // 23:30 UTC is already 00:30 on the next day in Berlin, but still the afternoon of the 4th in
    // Chicago.
    EXPECT_EQ(todayISO(lateEvening, QTimeZone("Europe/Berlin")), u"2025-03-05"_s);
    EXPECT_EQ(todayISO(lateEvening, QTimeZone("America/Chicago")), u"2025-03-04"_s);
}

TEST(BrainLedgerDaysTest, DaysPrintInBritishEnglish)
{
    EXPECT_EQ(format(utcMidnight(2025, 3, 5), u"d MMM yyyy"_s, true), u"5 Mar 2025"_s);
    EXPECT_EQ(dayText(u"2025-03-05"_s, u"d MMM"_s), u"5 Mar"_s);
    EXPECT_EQ(dayText(u"2025-13-40"_s), u"2025-13-40"_s);
}

TEST(BrainLedgerDaysTest, RangeQueriesEndToday)
{
    // Both ends count: 4 to 10 March is seven days, so the start is today minus six.
    EXPECT_EQ(query(Range::d7, u"2025-03-10"_s),
              (QueryItems{{u"from"_s, u"2025-03-04"_s}, {u"to"_s, u"2025-03-10"_s}}));
    EXPECT_EQ(query(Range::d30, u"2025-03-31"_s),
              (QueryItems{{u"from"_s, u"2025-03-02"_s}, {u"to"_s, u"2025-03-31"_s}}));
    EXPECT_EQ(query(Range::d90, u"2025-03-31"_s).value(u"from"_s), u"2025-01-01"_s);
    EXPECT_TRUE(query(Range::all, u"2025-03-31"_s).isEmpty());
    // A range with a fixed length ignores the day of the first call.
    EXPECT_EQ(logQuery(Range::d30, u"2025-03-31"_s, u"2025-03-20"_s), query(Range::d30, u"2025-03-31"_s));
}

TEST(BrainLedgerDaysTest, TheLogOfEveryCallReachesBack399DaysAtMost)
{
    const QString today = u"2025-03-31"_s;
    // Also checks on each call that the log ends today, so the cases below need to compare only
    // the start.
    const auto from = [&](const std::optional<QString> &firstCall) {
        const QueryItems items = logQuery(Range::all, today, firstCall);
        EXPECT_EQ(items.value(u"to"_s), today);
        return items.value(u"from"_s);
    };
    EXPECT_EQ(from(u"2024-06-01"_s), u"2024-06-01"_s);
    // 26 February 2024 is 399 days before today. An older first call is cut to that day, and an
    // unknown one starts there too.
    EXPECT_EQ(from(u"2023-01-05"_s), u"2024-02-26"_s);
    EXPECT_EQ(from(std::nullopt), u"2024-02-26"_s);
}

TEST(BrainLedgerDaysTest, FiltersQuerySendsOnlyWhatIsSet)
{
    EXPECT_EQ((Filters{u""_s, u""_s, u"   "_s}.query(25)), (QueryItems{{u"offset"_s, u"0"_s}, {u"limit"_s, u"25"_s}}));
    EXPECT_EQ((Filters{u"carried_out"_s, u"changes"_s, u"\n sale \t"_s}.query(50)),
              (QueryItems{{u"offset"_s, u"0"_s},
                          {u"limit"_s, u"50"_s},
                          {u"what"_s, u"carried_out"_s},
                          {u"action"_s, u"changes"_s},
                          {u"q"_s, u"sale"_s}}));

    // Trimming comes before the limit of 100; the other way round, the three leading spaces would
    // leave only 97 letters.
    const QString longSearch = u"   "_s + QString(150, u'x');
    EXPECT_EQ((Filters{{}, {}, longSearch}.query(25).value(u"q"_s)), QString(100, u'x'));
    // Characters as a reader counts them: an accented letter is one.
    const QString accented = QString(99, u'a') + u"e\u0301z"_s;
    // The e and its combining accent count as one, so 100 characters take 101 code units and only
    // the z is cut.
    EXPECT_EQ((Filters{{}, {}, accented}.query(25).value(u"q"_s)), QString(99, u'a') + u"e\u0301"_s);
}

TEST(BrainLedgerDaysTest, RangesRoundTripTheirRawValues)
{
    for (const Range range : Ranges::allCases)
        EXPECT_EQ(rangeFromRaw(rawValue(range)), range);
    EXPECT_EQ(rawValue(Range::all), u"all"_s);
    EXPECT_EQ(rangeFromRaw(u"14"_s), std::nullopt);
}
