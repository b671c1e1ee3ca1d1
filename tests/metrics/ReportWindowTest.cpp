/*
 * Checks how a period of 1, 7 or 30 days becomes a pair of calendar dates in the business's zone,
 * and which inputs are refused. One day means the local date of the server time itself; the longer
 * periods end on the day before it, so the unfinished day is left out. Zone names have a check of
 * their own, stricter than Qt's.
 */
#include "metrics/ReportWindow.h"
#include "metrics/ReportContextError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

TEST(ReportWindowTest, CountsCalendarDaysInTheBusinessZone)
{
    struct Case
    {
        const char *serverTime;
        const char *zone;
        int days;
        const char *start;
        const char *end;
    };
    // In India the first time is already 2 March, so seven days run from 23 February to 1 March.
    // The clock changes show why dates are counted and not hours: 24 hours before 00:30 on 11
    // March in New York is 23:30 on 9 March, and 24 hours before 23:30 on 27 October in London is
    // 00:30 on that same day.
    const Case cases[] = {
        // 18:45 UTC is 00:15 next day in India.
        {"2023-03-01T18:45:00Z", "Asia/Kolkata", 1, "2023-03-02", "2023-03-02"},
        {"2023-03-01T18:45:00Z", "Asia/Kolkata", 7, "2023-02-23", "2023-03-01"},
        {"2023-03-01T18:45:00Z", "Asia/Kolkata", 30, "2023-01-31", "2023-03-01"},
        {"2023-03-01T18:45:00Z", "UTC", 1, "2023-03-01", "2023-03-01"},
        // 00:30 on the day after New York's 23-hour day: yesterday is still 10 March.
        {"2024-03-11T04:30:00Z", "America/New_York", 1, "2024-03-11", "2024-03-11"},
        {"2024-03-11T04:30:00Z", "America/New_York", 7, "2024-03-04", "2024-03-10"},
        // 23:30 on London's 25-hour day.
        {"2024-10-27T23:30:00Z", "Europe/London", 7, "2024-10-20", "2024-10-26"},
        {"2024-10-28T00:30:00Z", "Europe/London", 1, "2024-10-28", "2024-10-28"},
        // Year end, on both sides of UTC.
        {"2024-01-01T00:10:00Z", "America/Los_Angeles", 1, "2023-12-31", "2023-12-31"},
        {"2024-01-01T00:10:00Z", "America/Los_Angeles", 30, "2023-12-01", "2023-12-30"},
        {"2023-12-31T11:30:00Z", "Pacific/Auckland", 1, "2024-01-01", "2024-01-01"},
        {"2023-12-31T11:30:00Z", "Pacific/Auckland", 7, "2023-12-25", "2023-12-31"},
        // Leap day.
        {"2024-03-01T12:00:00Z", "UTC", 7, "2024-02-23", "2024-02-29"},
    };
    for (const auto &c : cases) {
        const auto window = ReportWindow::make(c.days, utc(c.serverTime), QString::fromLatin1(c.zone));
        EXPECT_EQ(window, (ReportWindow{QString::fromLatin1(c.start), QString::fromLatin1(c.end),
                                        QString::fromLatin1(c.zone), utc(c.serverTime), c.days}))
            << c.serverTime << " " << c.zone << " " << c.days;
    }
}

TEST(ReportWindowTest, RefusesWhatItCannotVerify)
{
    const auto now = utc("2024-05-01T12:00:00Z");
    struct Case
    {
        int days;
        std::optional<QDateTime> serverTime;
        const char *zone;
    };
    // Each row has one thing wrong: a length that is not offered, a missing or invalid time, or a
    // zone name the database lacks, where letter case counts too.
    const Case cases[] = {
        {14, now, "UTC"},         {0, now, "UTC"},         {-7, now, "UTC"},
        {7, std::nullopt, "UTC"}, {7, QDateTime(), "UTC"}, {7, now, ""},
        {7, now, "Nowhere/City"}, {7, now, "XYZ+3"},       {7, now, "asia/kolkata"},
    };
    for (const auto &c : cases) {
        try {
            ReportWindow::make(c.days, c.serverTime, QString::fromLatin1(c.zone));
            ADD_FAILURE() << "accepted " << c.days << " " << c.zone;
        } catch (const ReportContextError &error) {
            // The reasons share one error, so a caller cannot tell them apart.
            EXPECT_EQ(error, ReportContextError::unverifiedWindow());
            EXPECT_EQ(error.description(), u"A verified backend time and business timezone are required to select "
                                           "reporting dates. Refresh to retry."_s);
        }
    }
    EXPECT_STREQ(ReportContextError::domain, "PelorinReportContext");
    EXPECT_EQ(ReportContextError::code, 1);
}

TEST(ReportWindowTest, KnowsOnlyZonesOfTheDatabase)
{
    for (const char *known : {"UTC", "Asia/Kolkata", "Asia/Calcutta", "America/New_York", "GMT"})
        EXPECT_TRUE(ReportWindow::timeZone(QString::fromLatin1(known)).has_value()) << known;
    // Qt can build a zone from an offset name such as UTC+05:30, so a zone that is valid to Qt
    // does not prove that its name is in the database. Names are matched whole: a trailing newline
    // is enough to be refused.
    for (const char *unknown : {"", "Nowhere/City", "EST+5", "UTC+05:30", "../../etc/passwd", "Asia/Kolkata\n"})
        EXPECT_FALSE(ReportWindow::timeZone(QString::fromLatin1(unknown)).has_value()) << unknown;
}
