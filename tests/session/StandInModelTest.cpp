// The stand-in's figures must agree across every screen that shows them, and its writes
// must show on the next read: these read its answers as the client's screens do.
#include "StandInHTTP.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <set>

using namespace kivo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Reads data.name.value. A missing or non-numeric figure reads as 0, so two missing figures would
// compare equal.
double metric(const QJsonObject &answer, const char *name)
{
    return dataOf(answer).value(QLatin1StringView(name)).toObject().value(u"value"_s).toDouble();
}

// The yyyy-MM-dd form also sorts as text in date order, which the ledger test uses to compare days
// as strings.
std::string iso(const QDate &date)
{
    return date.toString(Qt::ISODate).toStdString();
}

// Totals of the chart's daily rows. The day count comes from the rows received, so a gap in the
// chart shows up when it is compared with the length of the period asked for.
struct ChartSum
{
    double sales = 0;
    double spend = 0;
    int days = 0;
};

// Both dates are inclusive: the same first and last day asks for one row.
ChartSum chartSum(StandIn &standIn, const std::string &brand, const QDate &first, const QDate &last)
{
    ChartSum sum;
    const QJsonObject chart = standIn.get("/overview/revenue-chart?brand_id=" + brand + "&start_date=" + iso(first)
                                          + "&end_date=" + iso(last));
    for (const QJsonValue row : chart.value(u"data"_s).toArray()) {
        sum.sales += row.toObject().value(u"revenue"_s).toDouble();
        sum.spend += row.toObject().value(u"spend"_s).toDouble();
        ++sum.days;
    }
    return sum;
}

TEST(StandInModelTest, EveryScreensFiguresAgreeForEveryPeriod)
{
    struct Case
    {
        const char *now;
        const char *brand;
        // A time zone id, used to work out which date it is for the business at that moment.
        const char *zone;
    };
    const Case cases[] = {
        {"2026-12-16T09:30:00Z", "brand_saffron", "Asia/Kolkata"},
        // Still the last day of the month in New York while it is the 1st in UTC.
        {"2026-12-01T03:00:00Z", "brand_northwind", "America/New_York"},
        // The first minutes of a month in the business's zone: its month holds today alone.
        {"2027-03-31T18:40:00Z", "brand_saffron", "Asia/Kolkata"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.brand) + " at " + c.now);
        StandIn standIn(at(c.now));
        const std::string brand = c.brand;
        // The business's date can differ from the UTC date. 2026-12-01T03:00Z is 22:00 on 30
        // November in New York, and 2027-03-31T18:40Z is 00:10 on 1 April in Kolkata. The periods
        // below count from this date.
        const QDate today = QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate)
                                .toTimeZone(QTimeZone(QByteArray(c.zone)))
                                .date();

        struct Period
        {
            // Null for yesterday, which has no days value here; the comparison of the two ways of
            // asking is then skipped.
            const char *days; // as the tray panel asks
            QDate first;      // as the window's screens ask
            QDate last;
        };
        // A days value of 1 means today alone, while 7 and 30 end yesterday. With today at 16
        // December, 7 covers 9 to 15 December. The order matters, because the sales gathered below
        // are read by index.
        const Period periods[] = {
            {"1", today, today},
            {nullptr, today.addDays(-1), today.addDays(-1)},
            {"7", today.addDays(-7), today.addDays(-1)},
            {"30", today.addDays(-30), today.addDays(-1)},
        };
        std::vector<double> sales;
        for (const Period &period : periods) {
            SCOPED_TRACE(period.days ? period.days : "yesterday");
            const std::string dates = "&start_date=" + iso(period.first) + "&end_date=" + iso(period.last);
            const QJsonObject byDates = standIn.get("/overview/metrics?brand_id=" + brand + dates);
            if (period.days) {
                const QJsonObject byDays = standIn.get("/overview/metrics?brand_id=" + brand + "&days=" + period.days);
                EXPECT_EQ(dataOf(byDays), dataOf(byDates)) << "the tray panel and Home read one period";
            }
            const ChartSum chart = chartSum(standIn, brand, period.first, period.last);
            // daysTo counts the steps between two dates, so one is added for the inclusive end: 9
            // to 15 December is 6 steps and 7 days.
            EXPECT_EQ(chart.days, period.first.daysTo(period.last) + 1);
            // The tolerance allows a hundredth for each day, as rounded daily rows can drift from
            // a total: 0.07 over 7 days, 0.30 over 30.
            EXPECT_NEAR(metric(byDates, "revenue"), chart.sales, 0.01 * chart.days);
            EXPECT_NEAR(metric(byDates, "spend"), chart.spend, 0.01 * chart.days);
            // The return is checked against the sales and spend of the same answer, so the three
            // figures can't come from different periods.
            EXPECT_NEAR(metric(byDates, "roas"), metric(byDates, "revenue") / metric(byDates, "spend"), 1e-3);
            // The null check must come first, since a std::string can't be built from a null
            // pointer. The conversion makes this compare text and not addresses.
            if (period.days && std::string(period.days) == "7") {
                // The returns share changes by the difference of the two shares, in points.
                const qint64 length = period.first.daysTo(period.last) + 1;
                // The period of equal length that ends the day before this one starts: for 9 to 15
                // December it is 2 to 8 December.
                const QJsonObject before =
                    standIn.get("/overview/metrics?brand_id=" + brand + "&start_date="
                                + iso(period.first.addDays(-length)) + "&end_date=" + iso(period.first.addDays(-1)));
                const double change = dataOf(byDates).value(u"rto"_s).toObject().value(u"change"_s).toDouble();
                // A share going from 20 to 18 must report a change of -2, not the -10 percent a
                // relative change would give.
                EXPECT_NEAR(change, metric(byDates, "rto") - metric(before, "rto"), 0.1);
            }

            // The ad platforms' spend is the spend.
            const QJsonObject meta = standIn.get("/facebook/overview?brand_id=" + brand
                                                 + "&from_date=" + iso(period.first) + "&to_date=" + iso(period.last));
            const QJsonObject google = standIn.get("/google/overview?brand_id=" + brand + "&from_date="
                                                   + iso(period.first) + "&to_date=" + iso(period.last));
            // Google's spend is taken from its overall figure and Meta's is added up campaign by
            // campaign, so this also checks that the campaign rows account for all of Meta's part.
            double platforms = dataOf(google).value(u"kpis"_s).toObject().value(u"spend"_s).toDouble();
            for (const QJsonValue row : dataOf(meta).value(u"campaigns"_s).toArray())
                platforms += row.toObject().value(u"spend"_s).toDouble();
            EXPECT_NEAR(platforms, metric(byDates, "spend"), 0.05);
            // After the loop, index 0 is today, 1 yesterday, 2 the 7 days and 3 the 30 days.
            sales.push_back(metric(byDates, "revenue"));
        }
        // The comparisons above would also hold if every figure were zero; this rules that out for
        // today's sales.
        EXPECT_GT(sales[0], 0);
        EXPECT_LE(sales[0], sales[2]) << "today within 7 days";
        EXPECT_LE(sales[1], sales[2]) << "yesterday within 7 days";
        // The 30 days contain the 7, and the comparison is strict because the other 23 days must
        // add sales of their own.
        EXPECT_LT(sales[2], sales[3]) << "7 days within 30";

        // The weekday card's "Last 30 days" are the 30 days of the other screens.
        const QJsonObject thirty = standIn.get("/overview/metrics?brand_id=" + brand + "&days=30");
        double weekdaySpend = 0, weekdaySales = 0;
        const QJsonArray weekdays = standIn.get("/overview/day-of-week?brand_id=" + brand).value(u"data"_s).toArray();
        // The test stops here unless there is one row for each weekday, as the sums below depend
        // on a full week.
        ASSERT_EQ(weekdays.size(), 7);
        for (const QJsonValue row : weekdays) {
            weekdaySpend += row[u"spend"_s].toDouble();
            // The rows carry no sales, so they are recovered as spend times return. With spend 200
            // and return 3.1 the row adds 620. Rounding the return to a tenth can shift it by 0.05
            // for each unit of spend, which sets the tolerance below.
            weekdaySales += row[u"spend"_s].toDouble() * row[u"roas"_s].toDouble();
        }
        EXPECT_NEAR(weekdaySpend, metric(thirty, "spend"), 0.05);
        // Each weekday's return is rounded to a tenth.
        EXPECT_NEAR(weekdaySales, metric(thirty, "revenue"), 0.05 * weekdaySpend);

        // The ledger counts the suggestions waiting as the operating answer lists them, and
        // its total is the sum of its counts.
        int pending = 0, rejected = 0;
        for (const QJsonValue proposal :
             dataOf(standIn.get("/brain/recovery/operating?brand_id=" + brand)).value(u"proposals"_s).toArray()) {
            // The comparison yields 0 or 1, so adding it counts the proposals in this state.
            pending += proposal[u"state"_s] == u"pending_review"_s;
            rejected += proposal[u"state"_s] == u"rejected"_s;
        }
        const QJsonObject decisions = dataOf(standIn.get("/brain/ledger/decisions?brand_id=" + brand));
        const QJsonObject counts = decisions[u"counts"_s][u"what"_s].toObject();
        const QJsonObject suggestions =
            dataOf(standIn.get("/brain/ledger/crosscheck?brand_id=" + brand))[u"suggestions"_s].toObject();
        // The fallback of -1 can't equal a real count, so a missing field fails instead of passing
        // as zero.
        EXPECT_EQ(counts[u"waiting"_s].toInt(-1), pending);
        EXPECT_EQ(suggestions[u"waiting"_s].toInt(-1), pending);
        // The two fallbacks differ on purpose: if both fields were missing, -1 against -2 would
        // still fail.
        EXPECT_EQ(counts[u"rejected"_s].toInt(-1), suggestions[u"rejected"_s][u"count"_s].toInt(-2));
        // The ledger may count more rejections than the operating answer lists, but not fewer.
        EXPECT_GE(counts[u"rejected"_s].toInt(-1), rejected);
        int counted = 0;
        // Iterating a JSON object gives its values. An entry that isn't a whole number pulls the
        // sum far below zero, so it can't go unnoticed in the total.
        for (const QJsonValue count : counts)
            counted += count.toInt(-100000);
        EXPECT_EQ(decisions[u"total"_s].toInt(-1), counted);

        // The goals card: today is the business's today, and its month so far is the sum of
        // this month's days, the Sales screen's month row and the chart alike.
        const QJsonObject goals = dataOf(standIn.get("/goals?brand_id=" + brand));
        EXPECT_EQ(goals.value(u"today"_s).toString(), today.toString(Qt::ISODate));
        // In the case that falls on 1 April this equals today, so the month below is a single day.
        const QDate monthStart(today.year(), today.month(), 1);
        const QJsonObject month = standIn.get("/overview/metrics?brand_id=" + brand + "&start_date=" + iso(monthStart)
                                              + "&end_date=" + iso(today));
        const ChartSum monthChart = chartSum(standIn, brand, monthStart, today);
        // The day of the month is also the number of days so far: 16 rows on 16 December.
        EXPECT_EQ(monthChart.days, today.day());
        EXPECT_NEAR(metric(month, "revenue"), monthChart.sales, 0.01 * monthChart.days);
        const QJsonArray months =
            standIn.get("/analytics/rto/pnl?brand_id=" + brand + "&months=6").value(u"data"_s).toArray();
        // Stops before the last row is read. The months run oldest first, so the last one is the
        // current month.
        ASSERT_EQ(months.size(), 6);
        const QJsonObject thisMonth = months.last().toObject();
        // The English locale is named explicitly so that the expected label, such as "December
        // 2026", doesn't depend on the machine's language.
        EXPECT_EQ(thisMonth.value(u"label"_s).toString(),
                  QLocale(QLocale::English).monthName(today.month()) + u" "_s + QString::number(today.year()));
        // The month row has to match the metrics for the 1st up to today, so it holds the month so
        // far and no projection.
        EXPECT_NEAR(thisMonth.value(u"gross_revenue"_s).toDouble(), metric(month, "revenue"), 0.01);
        EXPECT_NEAR(thisMonth.value(u"true_net_profit"_s).toDouble(), metric(month, "profit"), 0.01);
    }
}

// Figures must differ between businesses but depend on nothing that changes between reads, neither
// the number of requests nor the current date.
TEST(StandInModelTest, EachBusinessHasItsOwnFiguresAndTheyHoldStillAcrossReads)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    const double saffron = metric(standIn.get("/overview/metrics?brand_id=brand_saffron&days=7"), "revenue");
    const double northwind = metric(standIn.get("/overview/metrics?brand_id=brand_northwind&days=7"), "revenue");
    EXPECT_NE(saffron, northwind);
    // Compared exactly, with no tolerance, because a repeated read must give the very same number.
    EXPECT_EQ(metric(standIn.get("/overview/metrics?brand_id=brand_saffron&days=7"), "revenue"), saffron);

    // A day's figures are the same whichever day asks for them.
    StandIn later(at("2026-12-20T09:30:00Z"));
    const std::string day = "&start_date=2026-12-10&end_date=2026-12-10";
    EXPECT_EQ(standIn.get("/overview/metrics?brand_id=brand_saffron" + day).value(u"data"_s),
              later.get("/overview/metrics?brand_id=brand_saffron" + day).value(u"data"_s));

    // Days before the history or after today have no data, and are said to have none.
    const QJsonObject early = standIn.get("/overview/metrics?brand_id=brand_saffron&start_date=2020-01-01"
                                          "&end_date=2020-01-07");
    // A zero could also mean a day without sales, so the number of days with data is checked as
    // well.
    EXPECT_EQ(metric(early, "revenue"), 0);
    EXPECT_EQ(early.value(u"meta"_s).toObject().value(u"data_health"_s).toObject().value(u"days_with_data"_s).toInt(),
              0);
    // An end before the start is refused with 422, and so is a date that doesn't exist, such as 30
    // February. The check on the status happens inside get().
    standIn.get("/overview/metrics?brand_id=brand_saffron&start_date=2026-12-10&end_date=2026-12-01", 422);
    standIn.get("/overview/metrics?brand_id=brand_saffron&start_date=2026-02-30&end_date=2026-03-01", 422);
}

TEST(StandInModelTest, WritesShowOnTheNextRead)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    const std::string saffron = "?brand_id=brand_saffron";

    // An alert opened stays read, in its own business only.
    const auto unread = [&](const std::string &brand) {
        return dataOf(standIn.get("/alerts?brand_id=" + brand)).value(u"unread"_s).toInt();
    };
    // The starting counts must be known before the write, or the drop from 2 to 1 would prove
    // nothing.
    ASSERT_EQ(unread("brand_saffron"), 2);
    ASSERT_EQ(unread("brand_northwind"), 1);
    EXPECT_EQ(
        standIn.post("/alerts/read" + saffron, {{u"ids"_s, QJsonArray{u"alt_01HZX4K2M9"_s}}, {u"all"_s, false}}).first,
        200);
    EXPECT_EQ(unread("brand_saffron"), 1);
    EXPECT_EQ(unread("brand_northwind"), 1);

    // Pausing a campaign previews that campaign's pause; applying pauses it; undoing resumes it.
    const QString campaign = u"120208765432100033"_s;
    // Fetches the campaign list anew on each call, so the checks below see the state after the
    // latest write.
    const auto status = [&] {
        for (const QJsonValue row : standIn.get("/campaigns" + saffron).value(u"data"_s).toArray()) {
            if (row.toObject().value(u"campaign_id"_s).toString() == campaign)
                return row.toObject().value(u"status"_s).toString();
        }
        // A campaign missing from the list gives an empty text, which matches neither active nor
        // paused.
        return QString();
    };
    ASSERT_EQ(status(), u"active"_s);
    // This first step stores a preview and returns its id and content hash. The apply step needs
    // both, along with the target id as confirmation.
    const auto [previewed, preview] = standIn.post("/connect/changes", {{u"action"_s, u"PAUSE"_s},
                                                                        {u"brand_id"_s, u"brand_saffron"_s},
                                                                        {u"object_id"_s, campaign},
                                                                        {u"object_type"_s, u"campaign"_s}});
    ASSERT_EQ(previewed, 200);
    const QJsonObject change = dataOf(preview);
    EXPECT_EQ(change.value(u"action"_s).toString(), u"PAUSE"_s);
    EXPECT_EQ(change.value(u"target_id"_s).toString(), campaign);
    EXPECT_EQ(change.value(u"target_name"_s).toString(), u"Retargeting | Cart viewers 14d"_s);
    EXPECT_EQ(status(), u"active"_s) << "a preview changes nothing";

    const std::string apply = "/connect/changes/" + change.value(u"id"_s).toString().toStdString() + "/apply";
    // The refusal must leave the preview usable, because the next request applies the same id with
    // the right hash.
    EXPECT_EQ(standIn.post(apply, {{u"confirmed_target_id"_s, campaign}, {u"content_hash"_s, QString(64, u'0')}}).first,
              409)
        << "a stale preview is refused";
    const auto [applied, result] = standIn.post(
        apply, {{u"confirmed_target_id"_s, campaign}, {u"content_hash"_s, change.value(u"content_hash"_s)}});
    ASSERT_EQ(applied, 200);
    EXPECT_EQ(dataOf(result).value(u"status"_s).toString(), u"succeeded"_s);
    EXPECT_EQ(status(), u"paused"_s);
    // Same id, same hash: what was accepted a moment ago is now refused with 409, so a repeated
    // click can't run the change twice.
    EXPECT_EQ(
        standIn
            .post(apply, {{u"confirmed_target_id"_s, campaign}, {u"content_hash"_s, change.value(u"content_hash"_s)}})
            .first,
        409)
        << "a change is applied once";

    // The log lists the newest change first, so the first entry is the one just applied.
    const auto firstLogEntry = [&] {
        return dataOf(standIn.get("/connect/changes" + saffron)).value(u"changes"_s).toArray().first().toObject();
    };
    const QJsonObject logged = firstLogEntry();
    EXPECT_EQ(logged.value(u"id"_s), change.value(u"id"_s));
    EXPECT_TRUE(logged.value(u"can_undo"_s).toBool());

    // Undoing is itself a preview. This request returns the reverse change, and the campaign
    // resumes once that change is applied below.
    const auto [undoPreviewed, undoPreview] =
        standIn.post("/connect/changes/undo",
                     {{u"brand_id"_s, u"brand_saffron"_s}, {u"source"_s, u"you"_s}, {u"id"_s, logged.value(u"id"_s)}});
    ASSERT_EQ(undoPreviewed, 200);
    const QJsonObject reverse = dataOf(undoPreview);
    EXPECT_EQ(reverse.value(u"action"_s).toString(), u"RESUME"_s);
    ASSERT_EQ(standIn
                  .post("/connect/changes/" + reverse.value(u"id"_s).toString().toStdString() + "/apply",
                        {{u"confirmed_target_id"_s, campaign}, {u"content_hash"_s, reverse.value(u"content_hash"_s)}})
                  .first,
              200);
    EXPECT_EQ(status(), u"active"_s);
    const QJsonArray log = dataOf(standIn.get("/connect/changes" + saffron)).value(u"changes"_s).toArray();
    // The resume is now the newest entry and the pause has moved to index 1, where it is marked
    // undone.
    EXPECT_EQ(log[0].toObject().value(u"action"_s).toString(), u"RESUME"_s);
    EXPECT_TRUE(log[1].toObject().value(u"undone"_s).toBool());
    // An entry already undone can't be undone again, though its id is still in the log.
    EXPECT_EQ(
        standIn
            .post("/connect/changes/undo",
                  {{u"brand_id"_s, u"brand_saffron"_s}, {u"source"_s, u"you"_s}, {u"id"_s, logged.value(u"id"_s)}})
            .first,
        409);

    // A suggestion's decision is kept; a decision on an old version is refused.
    const QJsonObject approve{{u"decision"_s, u"approved"_s}, {u"note"_s, u"Go ahead"_s}, {u"expected_version"_s, 1}};
    // The first review matches version 1 and raises it to 2. The second sends the same body, still
    // expecting version 1, and so gets 409.
    EXPECT_EQ(standIn.post("/brain/recovery/proposals/prp_20417_1/review" + saffron, approve).first, 200);
    EXPECT_EQ(standIn.post("/brain/recovery/proposals/prp_20417_1/review" + saffron, approve).first, 409);
    const QJsonArray proposals =
        dataOf(standIn.get("/brain/recovery/operating" + saffron)).value(u"proposals"_s).toArray();
    EXPECT_EQ(proposals[0].toObject().value(u"state"_s).toString(), u"approved"_s);
    EXPECT_EQ(proposals[0].toObject().value(u"version"_s).toInt(), 2);
    // The ledger counts the decision: nothing waits any more, one more approved.
    const QJsonObject counts =
        dataOf(standIn.get("/brain/ledger/decisions" + saffron))[u"counts"_s][u"what"_s].toObject();
    const QJsonObject suggestions =
        dataOf(standIn.get("/brain/ledger/crosscheck" + saffron))[u"suggestions"_s].toObject();
    EXPECT_EQ(counts[u"waiting"_s].toInt(-1), 0);
    EXPECT_EQ(counts[u"carried_out"_s].toInt(-1), 403);
    EXPECT_EQ(suggestions[u"waiting"_s].toInt(-1), 0);
    EXPECT_EQ(suggestions[u"carried_out"_s][u"count"_s].toInt(-1), 15);

    // Chat answers about the business asked for, with its own figures.
    const QJsonObject question{
        {u"messages"_s, QJsonArray{QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"How was my week?"_s}}}}};
    // Both chats send the same question, so the business in the query is what makes the replies
    // differ.
    const QString saffronReply =
        dataOf(standIn.post("/ai/chat" + saffron, question).second).value(u"reply"_s).toString();
    const QString northwindReply =
        dataOf(standIn.post("/ai/chat?brand_id=brand_northwind", question).second).value(u"reply"_s).toString();
    EXPECT_TRUE(saffronReply.contains(u"Saffron & Sage"_s)) << saffronReply.toStdString();
    EXPECT_TRUE(northwindReply.contains(u"Northwind Goods"_s)) << northwindReply.toStdString();

    // A reset forgets every write.
    standIn.service->reset();
    // The same cookie is still accepted here, so a reset clears the writes without ending the
    // session.
    EXPECT_EQ(unread("brand_saffron"), 2);
    EXPECT_EQ(dataOf(standIn.get("/brain/recovery/operating" + saffron))
                  .value(u"proposals"_s)
                  .toArray()[0]
                  .toObject()
                  .value(u"state"_s)
                  .toString(),
              u"pending_review"_s);
}

// Texts that quote a figure are compared with the endpoint that supplies it, so wording and
// numbers can't drift apart.
TEST(StandInModelTest, ReportsLedgerAndAlertsSayTheFiguresTheOtherScreensShow)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    // Turns an answer into text for searching. A value that isn't an object becomes an empty
    // object.
    const auto text = [](const QJsonValue &value) { return QJsonDocument(value.toObject()).toJson().toStdString(); };

    // The 7-day report names the 7-day sales of Home and the campaign returns of Ads.
    const QString summary = dataOf(standIn.get("/brain/recovery/latest?brand_id=brand_saffron"))
                                .value(u"report"_s)
                                .toObject()
                                .value(u"summary"_s)
                                .toString();
    const double week = metric(standIn.get("/overview/metrics?brand_id=brand_saffron&days=7"), "revenue");
    // The sales are rounded to a whole number and grouped the English way: 123456.7 would have to
    // appear as "INR 123,457".
    EXPECT_TRUE(summary.contains(u"INR "_s + QLocale(QLocale::English).toString(qlonglong(std::llround(week)))))
        << summary.toStdString();
    // Neither figure is expected to be negative, so -1 left in place after the loop makes the
    // later checks fail when a campaign isn't found.
    double retargeting = -1, advantageBudget = -1;
    for (const QJsonValue row : standIn.get("/campaigns?brand_id=brand_saffron&days=7").value(u"data"_s).toArray()) {
        if (row[u"campaign_id"_s] == u"120208765432100033"_s)
            retargeting = row[u"roas"_s].toDouble();
        if (row[u"campaign_id"_s] == u"120208765432100011"_s)
            advantageBudget = row[u"daily_budget"_s].toDouble();
    }
    // The whole answer is searched, since the sentence about the return may stand in any of the
    // report's fields.
    const QString report = QString::fromStdString(text(standIn.get("/brain/recovery/latest?brand_id=brand_saffron")));
    // Rounded to a tenth and printed with one decimal: 3.14 becomes 31.4, then 31, then "3.1". A
    // whole number keeps its decimal, as in "3.0".
    EXPECT_TRUE(report.contains(u"returns "_s + QString::number(std::round(retargeting * 10) / 10, 'f', 1)
                                + u" times its spend"_s))
        << report.toStdString();
    // The latest report and the same cycle fetched by its id must be one report.
    EXPECT_EQ(summary, dataOf(standIn.get("/brain/recovery/cycles/cyc_20417?brand_id=brand_saffron"))
                           .value(u"report"_s)
                           .toObject()
                           .value(u"summary"_s)
                           .toString());

    // A ledger row's budget is the budget Ads shows, as a number.
    const QJsonArray rows =
        dataOf(standIn.get("/brain/ledger/decisions?brand_id=brand_saffron")).value(u"rows"_s).toArray();
    ASSERT_FALSE(rows.isEmpty());
    // Ties the first row to the campaign whose budget was read above; if the order of the ledger
    // changes, this fails before the budgets are compared.
    EXPECT_EQ(rows[0][u"campaign_id"_s], u"120208765432100011"_s);
    EXPECT_TRUE(rows[0][u"budget_to"_s].isDouble());
    EXPECT_EQ(rows[0][u"budget_to"_s].toDouble(), advantageBudget);

    // Every business has texts of its own, every figure in them filled.
    const char *paths[] = {"/brain/recovery/latest",
                           "/brain/recovery/history",
                           "/brain/recovery/operating",
                           "/brain/ledger/overview",
                           "/brain/ledger/decisions",
                           "/alerts",
                           "/campaigns",
                           "/oauth/platforms",
                           "/products"};
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        // A new set for each path, so the three businesses are compared within one endpoint and
        // not across endpoints.
        std::set<std::string> seen;
        for (const char *brand : {"brand_saffron", "brand_northwind", "brand_old_stall"}) {
            std::string answer = text(standIn.get(std::string(path) + "?brand_id=" + brand));
            // Two opening braces would be a placeholder left without its figure.
            EXPECT_EQ(answer.find("{{"), std::string::npos) << brand << answer;
            // Removes the business's own id from the answer. Otherwise two answers with identical
            // texts would still differ by the id they repeat. Each pass shortens the text, so the
            // loop ends when no id is left.
            for (std::size_t at; (at = answer.find(brand)) != std::string::npos;)
                answer.erase(at, std::strlen(brand));
            // insert() reports false when the same text is already in the set, meaning that an
            // earlier business gave this answer.
            EXPECT_TRUE(seen.insert(answer).second) << brand << " reads another business's answer";
        }
    }
}

// The ledger is asked for a week, for the quarter that contains it and for the rest of that
// quarter. Counts that belong to days must then add up exactly.
TEST(StandInModelTest, TheLedgerAnswersTheDaysAskedAndTheyAddUp)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    const std::string brand = "?brand_id=brand_saffron";
    const auto overview = [&](const std::string &range) {
        return dataOf(standIn.get("/brain/ledger/overview" + brand + range));
    };
    const QJsonObject all = overview("");
    // The ranges are anchored to the last day the ledger reports and not to the clock, so they
    // stay within its history.
    const QDate last = QDate::fromString(all[u"last_day"_s].toString(), Qt::ISODate);
    ASSERT_TRUE(last.isValid());
    // Both ends are inclusive, so 7 days start 6 days before the last one.
    const auto days = [&](int count) { return "&from=" + iso(last.addDays(1 - count)) + "&to=" + iso(last); };
    const QJsonObject week = overview(days(7));
    const QJsonObject quarter = overview(days(90));
    // The part of the quarter before the week. It runs from 89 to 7 days before the last day,
    // which is 83 days; with the week's 7 that makes 90, with no day shared or left out.
    const QJsonObject before = overview("&from=" + iso(last.addDays(-89)) + "&to=" + iso(last.addDays(-7)));

    const auto calls = [](const QJsonObject &data) { return data[u"calls"_s].toInt(-1); };
    // With no calls in the week, the sums below would hold without showing anything.
    EXPECT_GT(calls(week), 0);
    EXPECT_LT(calls(week), calls(quarter));
    EXPECT_LT(calls(quarter), calls(all));
    EXPECT_EQ(week[u"range"_s][u"from"_s].toString(), QString::fromStdString(iso(last.addDays(-6))));
    // Without a range in the request the answer gives no first day, as opposed to filling in the
    // earliest one.
    EXPECT_TRUE(all[u"range"_s][u"from"_s].isNull());
    for (const char *key : {"calls", "changes", "graded", "right", "wrong"}) {
        const QString name = QString::fromLatin1(key);
        EXPECT_EQ(week[name].toInt() + before[name].toInt(), quarter[name].toInt()) << key;
    }
    // The amount saved can have a fraction, so it gets a small tolerance where the counts above
    // are compared exactly.
    EXPECT_NEAR(week[u"rs_saved"_s].toDouble() + before[u"rs_saved"_s].toDouble(), quarter[u"rs_saved"_s].toDouble(),
                0.001);
    // The last seven days are not graded yet.
    EXPECT_EQ(week[u"graded"_s].toInt(-1), 0);

    // Within one answer: the lessons, the sources and the weeks add up to its totals.
    for (const QJsonObject &data : {quarter, all}) {
        int decisions = 0, right = 0, graded = 0;
        for (const QJsonValue lesson : data[u"lessons"_s].toArray()) {
            // Each call belongs to exactly one lesson as far as the totals go: counted twice or
            // left out, it would break the sum.
            decisions += lesson[u"decisions"_s].toInt();
            right += lesson[u"right"_s].toInt();
        }
        for (const QJsonValue bar : data[u"weeks"_s].toArray())
            graded += bar[u"graded"_s].toInt();
        EXPECT_EQ(decisions, calls(data));
        EXPECT_EQ(right, data[u"right"_s].toInt(-1));
        // A graded call is either right or wrong; there is no third result.
        EXPECT_EQ(data[u"right"_s].toInt() + data[u"wrong"_s].toInt(), data[u"graded"_s].toInt(-1));
        EXPECT_EQ(data[u"sources"_s][u"test"_s][u"calls"_s].toInt()
                      + data[u"sources"_s][u"replay"_s][u"calls"_s].toInt(),
                  calls(data));
        EXPECT_LE(data[u"weeks"_s].toArray().size(), 12);
        // The list holds 12 weeks at most. A full list may leave earlier weeks out, so its sum is
        // compared with the total when it is shorter than that.
        if (data[u"weeks"_s].toArray().size() < 12) {
            EXPECT_EQ(graded, data[u"graded"_s].toInt(-1));
        }
    }

    // The cross-check and the log count the same calls for the range.
    const QJsonObject cross =
        dataOf(standIn.get("/brain/ledger/crosscheck" + brand + days(90)))[u"autopilot"_s].toObject();
    // Followed and ignored calls together make up all calls of the same 90 days, as counted by the
    // overview.
    EXPECT_EQ(cross[u"followed"_s][u"calls"_s].toInt() + cross[u"ignored"_s][u"calls"_s].toInt(), calls(quarter));
    const QJsonObject log = dataOf(standIn.get("/brain/ledger/decisions" + brand + days(7)));
    // ISO dates are compared as text, which gives date order. No row may be older than the first
    // of the seven days.
    for (const QJsonValue row : log[u"rows"_s].toArray())
        EXPECT_GE(row[u"day"_s].toString(), QString::fromStdString(iso(last.addDays(-6))));
    // There is no month 13, so the range is refused with 422 and not quietly treated as open.
    standIn.get("/brain/ledger/overview" + brand + "&from=2026-13-01&to=" + iso(last), 422);
}

TEST(StandInModelTest, WritesOutlastARestartOnTheSameFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string sessions = folder.filePath(u"standin-sessions"_s).toStdString();
    const std::string writes = folder.filePath(u"standin-writes.json"_s).toStdString();
    const std::string saffron = "?brand_id=brand_saffron";
    const QString paused = u"120208765432100033"_s;
    const QString budgeted = u"120208765432100011"_s;
    const auto applyChange = [](StandIn &standIn, const QJsonObject &change) {
        return standIn
            .post("/connect/changes/" + change[u"id"_s].toString().toStdString() + "/apply",
                  {{u"confirmed_target_id"_s, change[u"target_id"_s]}, {u"content_hash"_s, change[u"content_hash"_s]}})
            .first;
    };
    QJsonObject appliedChange, waitingChange;
    QString undoneID;
    std::string cookie;
    {
        StandIn first(at("2026-12-16T09:30:00Z"), sessions, writes);
        cookie = first.cookie;
        ASSERT_EQ(first.post("/alerts/read" + saffron, {{u"ids"_s, QJsonArray{u"alt_01HZX4K2M9"_s}}, {u"all"_s, false}})
                      .first,
                  200);
        ASSERT_EQ(first
                      .post("/brain/recovery/proposals/prp_20417_1/review" + saffron,
                            {{u"decision"_s, u"approved"_s},
                             {u"note"_s, u"Fresh photos are ready"_s},
                             {u"expected_version"_s, 1}})
                      .first,
                  200);
        // Paused and undone, so the log holds both; a budget changed and kept.
        const QJsonObject pause =
            dataOf(first
                       .post("/connect/changes",
                             {{u"action"_s, u"PAUSE"_s}, {u"brand_id"_s, u"brand_saffron"_s}, {u"object_id"_s, paused}})
                       .second);
        ASSERT_EQ(applyChange(first, pause), 200);
        undoneID = pause[u"id"_s].toString();
        // The undo needs the pause to be in the log already, so it comes after the pause was
        // applied.
        const QJsonObject resume =
            dataOf(first
                       .post("/connect/changes/undo",
                             {{u"brand_id"_s, u"brand_saffron"_s}, {u"source"_s, u"you"_s}, {u"id"_s, undoneID}})
                       .second);
        ASSERT_EQ(applyChange(first, resume), 200);
        appliedChange = dataOf(first
                                   .post("/connect/changes", {{u"action"_s, u"BUDGET"_s},
                                                              {u"brand_id"_s, u"brand_saffron"_s},
                                                              {u"object_id"_s, budgeted},
                                                              {u"amount"_s, 1234}})
                                   .second);
        ASSERT_EQ(applyChange(first, appliedChange), 200);
        // Previewed, not yet applied: the account's open preview.
        waitingChange =
            dataOf(first
                       .post("/connect/changes",
                             {{u"action"_s, u"PAUSE"_s}, {u"brand_id"_s, u"brand_saffron"_s}, {u"object_id"_s, paused}})
                       .second);
        // A failed request would leave an empty object behind; this stops the test before the
        // restart instead of failing later with a less obvious cause.
        ASSERT_FALSE(waitingChange[u"id"_s].toString().isEmpty());
    }
    // The word struct is required, because stat is also the name of the function called below. The
    // empty braces set all fields to zero.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(writes.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    StandIn second(at("2026-12-16T10:30:00Z"), sessions, writes);
    // The constructor signed in anew. Replacing that cookie with the earlier one makes all reads
    // below depend on the session kept in the sessions file.
    second.cookie = cookie;
    // Two alerts were unread at the start and one was opened before the restart.
    EXPECT_EQ(dataOf(second.get("/alerts" + saffron))[u"unread"_s].toInt(), 1);
    const QJsonObject proposal =
        dataOf(second.get("/brain/recovery/operating" + saffron))[u"proposals"_s].toArray()[0].toObject();
    EXPECT_EQ(proposal[u"state"_s].toString(), u"approved"_s);
    EXPECT_EQ(proposal[u"version"_s].toInt(), 2);
    EXPECT_EQ(proposal[u"note"_s].toString(), u"Fresh photos are ready"_s);
    EXPECT_EQ(dataOf(second.get("/brain/ledger/crosscheck" + saffron))[u"suggestions"_s][u"waiting"_s].toInt(-1), 0);

    for (const QJsonValue row : second.get("/campaigns" + saffron)[u"data"_s].toArray()) {
        // The budget keeps its new amount, while the other campaign is active again because its
        // pause was undone.
        if (row[u"campaign_id"_s] == budgeted) {
            EXPECT_EQ(row[u"daily_budget"_s].toDouble(), 1234);
        }
        if (row[u"campaign_id"_s] == paused) {
            EXPECT_EQ(row[u"status"_s].toString(), u"active"_s);
        }
    }
    const QJsonArray log = dataOf(second.get("/connect/changes" + saffron))[u"changes"_s].toArray();
    ASSERT_GE(log.size(), 3);
    // Newest first: the budget change, then the resume, then the pause it reversed. The open
    // preview isn't in the log, as it was not applied.
    EXPECT_EQ(log[0][u"id"_s], appliedChange[u"id"_s]);
    EXPECT_EQ(log[1][u"action"_s].toString(), u"RESUME"_s);
    EXPECT_EQ(log[2][u"id"_s].toString(), undoneID);
    EXPECT_TRUE(log[2][u"undone"_s].toBool());
    // The undone mark does more than show in the log: it still blocks another undo after the
    // restart.
    EXPECT_EQ(second
                  .post("/connect/changes/undo",
                        {{u"brand_id"_s, u"brand_saffron"_s}, {u"source"_s, u"you"_s}, {u"id"_s, undoneID}})
                  .first,
              409);

    // The account's previews and applied changes hold too: the open preview applies, an
    // applied one does not again.
    EXPECT_EQ(applyChange(second, appliedChange), 409);
    EXPECT_EQ(applyChange(second, waitingChange), 200);

    // A reset forgets them in the file too.
    second.service->reset();
    StandIn third(at("2026-12-16T10:30:00Z"), sessions, writes);
    third.cookie = cookie;
    // Back at the starting count of 2. The old cookie is still accepted, so the reset left the
    // sessions file's sign-ins in place.
    EXPECT_EQ(dataOf(third.get("/alerts" + saffron))[u"unread"_s].toInt(), 2);
}

TEST(StandInModelTest, AnUnreadableWritesFileIsSetAsideAndTheStandInStartsAfresh)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString writes = folder.filePath(u"standin-writes.json"_s);
    QFile broken(writes);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // JSON cut off in the middle, as an interrupted write could leave it.
    broken.write("{\"businesses\": ");
    broken.close();
    StandIn standIn(at("2026-12-16T09:30:00Z"), {}, writes.toStdString());
    // The starting count shows that nothing was taken over from the damaged file.
    EXPECT_EQ(dataOf(standIn.get("/alerts?brand_id=brand_saffron"))[u"unread"_s].toInt(), 2);
    EXPECT_TRUE(QFile::exists(writes + u".unreadable"_s));
    EXPECT_EQ(standIn.post("/alerts/read?brand_id=brand_saffron", {{u"all"_s, true}}).first, 200);
    StandIn again(at("2026-12-16T09:30:00Z"), {}, writes.toStdString());
    EXPECT_EQ(dataOf(again.get("/alerts?brand_id=brand_saffron"))[u"unread"_s].toInt(), 0);
}

TEST(StandInModelTest, SignInsOutlastARestartUntilSignedOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath(u"sessions"_s).toStdString();
    std::string cookie;
    {
        // No writes file is passed, so this test depends on the sessions file alone.
        StandIn first(at("2026-12-16T09:30:00Z"), file);
        cookie = first.cookie;
    }
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    StandIn second(at("2026-12-16T09:30:00Z"), file);
    second.cookie = cookie;
    const QJsonObject user = dataOf(second.get("/auth/me")).value(u"user"_s).toObject();
    EXPECT_EQ(user.value(u"email"_s).toString(), u"asha.rao@example.com"_s);
    EXPECT_EQ(user.value(u"name"_s).toString(), u"Asha Rao"_s);

    // Sent through the client directly, because post() would put /api/v1 in front of the path and
    // send JSON.
    const auto out = second.http->Post("/logout", {{"Cookie", cookie}}, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    // The cookie is still sent, but the session behind it is gone, hence 401.
    second.get("/auth/me", 401);
    StandIn third(at("2026-12-16T09:30:00Z"), file);
    third.cookie = cookie;
    third.get("/auth/me", 401);
}

} // namespace
