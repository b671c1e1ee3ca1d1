/*
 * Checks how stored report attempts become list rows, how a status turns into words, and how one
 * attempt is opened by its id. Rows and words are plain conversions of literal values, while
 * opening goes through the fake API and must refuse a bad id before any request is made. When
 * opening fails, the exception tells a bad id, an unusable answer and a session error apart.
 */
#include "insights/ReportHistory.h"

#include "kit/Error.h"
#include "kit/ViewJSON.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

QJsonValue json(const char *text)
{
    return parseJSON(QByteArray(text), true).value_or(QJsonValue(QJsonValue::Undefined));
}

const QString notRecorded = u"date not recorded"_s;

TEST(ReportHistoryTest, Rows)
{
    // Data that is not a list gives nullopt, while an empty list gives an empty result; the two
    // must stay distinct.
    EXPECT_EQ(ReportHistory::items(json(R"({"data":{}})"), {}), std::nullopt);
    EXPECT_EQ(ReportHistory::items(json(R"({"data":[]})"), {}), QList<ReportHistory::Item>());

    // Five entries give three rows: the one without cycle_id and the bare 5 are dropped.
    // report_present counts only as the JSON boolean true, so the string "true" and the number 1
    // mean no report, and row b loses its summary with it.
    const auto rows = ReportHistory::items(json(R"({"data":[
        {"cycle_id":"a","report_present":true,"summary":"S","status":"success","completed_at":"2025-03-04T11:36:07Z"},
        {"cycle_id":"b","report_present":"true","summary":"S","started_at":"2025-03-04T06:30:00Z"},
        {"cycle_id":"c","report_present":1,"status":"queued_for_retry"},
        {"report_present":true}, 5]})"),
                                           u"Asia/Kolkata"_s);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    // 11:36 UTC plus 5:30 for Asia/Kolkata is 17:06, shown as 5:06 pm.
    EXPECT_EQ(rows->at(0), (ReportHistory::Item{u"a"_s, u"4 Mar, 5:06 pm"_s, u"Finished"_s, true, u"S"_s}));
    // Without completed_at the row falls back to started_at: 06:30 UTC plus 5:30 is 12:00 pm.
    EXPECT_EQ(rows->at(1), (ReportHistory::Item{u"b"_s, u"4 Mar, 12:00 pm"_s, u"Unknown"_s, false, std::nullopt}));
    EXPECT_EQ(rows->at(2), (ReportHistory::Item{u"c"_s, notRecorded, u"Queued for retry"_s, false, std::nullopt}));
}

TEST(ReportHistoryTest, StatusWords)
{
    // Known statuses match by exact case: success becomes Finished, but Success is taken as an
    // unknown word and keeps its text. Unknown words get spaces for underscores and a capital
    // first letter; missing or blank ones read Unknown.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {u"success"_s, u"Finished"_s},        {u"degraded"_s, u"Finished with gaps"_s},
        {u"failed"_s, u"Couldn’t finish"_s},  {u"blocked"_s, u"Blocked"_s},
        {u"running"_s, u"Still running"_s},   {u"started"_s, u"Still running"_s},
        {std::nullopt, u"Unknown"_s},         {u"  "_s, u"Unknown"_s},
        {u"in_progress"_s, u"In progress"_s}, {u"Success"_s, u"Success"_s},
    };
    for (const auto &[status, words] : cases)
        EXPECT_EQ(ReportHistory::statusWords(status), words) << status.value_or(u"-"_s).toStdString();
}

TEST(ReportHistoryTest, OpenRejectsIdsOutsideThePathPattern)
{
    test::FakeAPI api;
    // The id becomes part of the request path, so separators and blanks are refused. The trailing
    // newline is a case of its own because $ in a regular expression can match just before it.
    for (const QString &id : {u"abc/def"_s, u"a.b"_s, u"a b"_s, u"abc\n"_s, QString(), QString(129, u'a')}) {
        // EXPECT_THROW would not check the error code. ADD_FAILURE catches the call that returns
        // normally, which would otherwise pass unnoticed.
        try {
            test::runTask(ReportHistory::open(api, u"b1"_s, id, std::nullopt));
            ADD_FAILURE() << id.toStdString();
        } catch (const URLError &error) {
            EXPECT_EQ(error.code(), URLError::Code::unsupportedURL);
        }
    }
    EXPECT_TRUE(api.requests.isEmpty());
}

TEST(ReportHistoryTest, OpenReadsTheAttempt)
{
    test::FakeAPI api;
    const QString path = u"/brain/recovery/cycles/c_1"_s;
    // A reason is worded only when there is no report: quota_exhausted has its own sentence,
    // timeout gets the general one, and in the last case the report wins over the same timeout.
    const struct
    {
        const char *answer;
        std::optional<QString> reason;
        bool hasReport;
    } cases[] = {
        {R"({"data":{"status":"failed","reason":"quota_exhausted"}})",
         u"This month’s AI reports are used up. More arrive when the month resets."_s, false},
        {R"({"data":{"status":"failed","reason":"timeout"}})", u"No report was produced by this attempt."_s, false},
        {R"({"data":{"status":"failed"}})", std::nullopt, false},
        {R"({"data":{"reason":"timeout","report":{"summary":"S","recommendations":[{"instruction":"I"}]}}})",
         std::nullopt, true},
    };
    for (const auto &c : cases) {
        api.answer(path, c.answer);
        const auto past = test::runTask(ReportHistory::open(api, u"b1"_s, u"c_1"_s, std::nullopt));
        EXPECT_EQ(past.id, u"c_1"_s);
        EXPECT_EQ(past.reason, c.reason) << c.answer;
        EXPECT_EQ(past.report.has_value(), c.hasReport) << c.answer;
        EXPECT_EQ(past.when, notRecorded);
        if (past.report) {
            EXPECT_EQ(past.report->suggestions[0].proposal, std::nullopt);
        }
    }
    EXPECT_EQ(api.requests.last().query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));

    // Not JSON, data of another brand, and a list where an object is needed all end in the same
    // error code.
    for (const char *unusable : {"not json", R"({"data":{"brand_id":"other"}})", R"({"data":[1]})"}) {
        api.answer(path, unusable);
        try {
            test::runTask(ReportHistory::open(api, u"b1"_s, u"c_1"_s, std::nullopt));
            ADD_FAILURE() << unusable;
        } catch (const URLError &error) {
            EXPECT_EQ(error.code(), URLError::Code::cannotParseResponse) << unusable;
        }
    }
    // A session error keeps its type and is not turned into cannotParseResponse, so a caller can
    // still react to the sign-out.
    api.fail(path, std::make_exception_ptr(SessionError::signedOut()));
    EXPECT_THROW(test::runTask(ReportHistory::open(api, u"b1"_s, u"c_1"_s, std::nullopt)), SessionError);
}

} // namespace
