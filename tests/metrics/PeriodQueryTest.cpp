/*
 * Checks the query built for the metrics periods: yesterday becomes an explicit pair of dates in
 * the business's zone, the others a day count.
 */
#include "metrics/PeriodQuery.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(PeriodQueryTest, YesterdayIsTheBusinesssOwn)
{
    // 19:00 UTC on 1 March is 00:30 on 2 March in UTC+5:30.
    const QDateTime now(QDate(2025, 3, 1), QTime(19, 0), Qt::UTC);
    const auto query = metricsQuery(MetricPeriod::yesterday, u"b1"_s, QTimeZone("Asia/Kolkata"), now);
    const QMap<QString, QString> expected{
        {u"brand_id"_s, u"b1"_s}, {u"start_date"_s, u"2025-03-01"_s}, {u"end_date"_s, u"2025-03-01"_s}};
    // Comparing the whole map also shows that no days key is sent. Counted in UTC, yesterday would
    // be 2025-02-28.
    EXPECT_EQ(query, expected);
}

TEST(PeriodQueryTest, OtherPeriodsAskForDays)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto period : {MetricPeriod::today, MetricPeriod::week, MetricPeriod::month}) {
        const auto query = metricsQuery(period, u"b"_s, QTimeZone::utc(), now);
        // The raw value of a period doubles as its number of days.
        EXPECT_EQ(query.value(u"days"_s), QString::number(rawValue(period)));
        EXPECT_FALSE(query.contains(u"start_date"_s));
        EXPECT_FALSE(query.contains(u"end_date"_s));
    }
}
