/*
 * Checks how requests to the service travel through the account's web page. PageFetch builds the
 * endpoint and turns the script's result into a response; BridgeTest then sends reads and writes
 * through PelorinAccount over a fake page and looks at the script, its arguments and the resulting
 * error. The page must have loaded the service's origin first, otherwise a request ends as
 * notReady without a call. A write whose outcome is unknown is reported differently from a failed
 * read.
 */
#include "session/PageFetch.h"
#include "kit/DecodingError.h"
#include "session/PelorinAccount.h"
#include "session/SessionError.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

TEST(PageFetchTest, QueryItemsAreSortedAndCannotBreakOut)
{
    struct Case
    {
        QueryItems query;
        const char *text;
    };
    // Items are sorted by name, so brand_id comes before days whatever the order given. Names and
    // values are both encoded: the "&" and "=" in "a&b=c+d" become %26 and %3D and cannot start
    // another item, and "+" becomes %2B because many servers read a bare plus as a space.
    const Case cases[] = {
        {{}, ""},
        {{{u"days"_s, u"7"_s}, {u"brand_id"_s, u"b1"_s}}, "brand_id=b1&days=7"},
        {{{u"q"_s, u"a&b=c+d #e%f/g?h"_s}}, "q=a%26b%3Dc%2Bd%20%23e%25f%2Fg%3Fh"},
        {{{u"k&=x"_s, u"-_.!~*'()"_s}}, "k%26%3Dx=-_.!~*'()"},
        {{{u"q"_s, u"é\n"_s}}, "q=%C3%A9%0A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageFetch::queryText(c.query), QString::fromUtf8(c.text)) << c.text;

    // Without items there is no trailing "?".
    EXPECT_EQ(PageFetch::endpoint(u"https://kivo.localhost"_s, u"/alerts"_s, {}),
              u"https://kivo.localhost/api/v1/alerts"_s);
    EXPECT_EQ(PageFetch::endpoint(u"https://kivo.localhost"_s, u"/alerts"_s, {{u"brand_id"_s, u"b 1"_s}}),
              u"https://kivo.localhost/api/v1/alerts?brand_id=b%201"_s);
}

TEST(PageFetchTest, OnlyAStatusAndABodyMakeAnAnswer)
{
    const auto full = PageFetch::response(QJsonObject{
        {u"status"_s, 401}, {u"body"_s, u"{\"é\":1}"_s}, {u"serverDate"_s, u"Sun, 06 Nov 1994 08:49:37 GMT"_s}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 401);
    // The script hands the body over as text; the response holds it as UTF-8, where "é" takes two
    // bytes.
    EXPECT_EQ(full->data, QByteArray("{\"\xC3\xA9\":1}"));
    EXPECT_EQ(full->serverTime, QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));

    // A missing or unreadable date leaves the rest of the answer.
    for (const QJsonValue &date : {QJsonValue(), QJsonValue(u"yesterday"_s), QJsonValue(5)}) {
        const auto answer =
            PageFetch::response(QJsonObject{{u"status"_s, 204}, {u"body"_s, QString()}, {u"serverDate"_s, date}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 204);
        EXPECT_FALSE(answer->serverTime);
    }

    // The status must be a whole number that fits the type: 200.5, 1e12 and the text "200" are
    // refused. A null body is refused too, although an empty one is accepted above.
    const QJsonValue malformed[] = {
        QJsonValue(),
        QJsonArray{200, u"body"_s},
        QJsonObject{{u"status"_s, 200}},
        QJsonObject{{u"body"_s, u"x"_s}},
        QJsonObject{{u"status"_s, u"200"_s}, {u"body"_s, u"x"_s}},
        QJsonObject{{u"status"_s, 200.5}, {u"body"_s, u"x"_s}},
        QJsonObject{{u"status"_s, 1e12}, {u"body"_s, u"x"_s}},
        QJsonObject{{u"status"_s, 200}, {u"body"_s, QJsonValue()}},
    };
    for (const auto &result : malformed)
        EXPECT_FALSE(PageFetch::response(result));
}

TEST(PageFetchTest, AnAnswerAboveTheSizeBoundIsRefusedAsUndecodable)
{
    // A marked result has an empty body, so the mark alone must cause the refusal.
    const auto result = [](const QString &body, bool marked = false) {
        QJsonObject object{{u"status"_s, 200}, {u"body"_s, body}};
        if (marked)
            object.insert(u"oversized"_s, true);
        return object;
    };
    // The bound is inclusive: an answer of exactly this size passes and one byte more throws.
    // U+00E9 takes two bytes in UTF-8, so bound / 2 + 1 of them exceed the bound with about half
    // as many characters.
    const qsizetype bound = PageFetch::answerLimitBytes;
    EXPECT_EQ(PageFetch::response(result(QString(bound, u'x')))->data.size(), bound);
    EXPECT_THROW(PageFetch::response(result(QString(bound + 1, u'x'))), DecodingError);
    // The bound counts bytes as sent, not characters.
    EXPECT_THROW(PageFetch::response(result(QString(bound / 2 + 1, QChar(0xE9)))), DecodingError);
    // The script marks what it would not carry.
    EXPECT_THROW(PageFetch::response(result(QString(), true)), DecodingError);
    EXPECT_TRUE(PageFetch::response(result(u"{}"_s)));
}

namespace {

// The account's bridge over a page that has loaded the service's origin.
class BridgeTest : public ::testing::Test
{
protected:
    BridgeTest()
    {
        // The responder looks up answer at the time of a call, so a test can replace it after the
        // fixture is built.
        page->responder = [this](const FakeAccountPage::Call &) -> std::optional<QJsonValue> { return answer; };
        account = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
        page->finishLoad();
        // The launch's restore reads at once; the tests look only at their own calls.
        page->calls.clear();
    }

    // Members are destroyed in reverse order, so the account goes first, while the clock and the
    // answer its calls use still exist.
    ManualClock clock;
    FakeAccountPage *page = new FakeAccountPage;
    std::optional<QJsonValue> answer = fetchResult(200, "{}");
    std::unique_ptr<PelorinAccount> account;
};

// Runs the task and returns the error it ended with. An error of another type passes through and
// fails the test; a task that succeeds records a failure and then throws, as there is no E to
// return.
template<typename E>
E errorOf(QCoro::Task<APIResponse> task)
{
    try {
        runTask(std::move(task));
    } catch (const E &error) {
        return error;
    }
    ADD_FAILURE() << "no error of the expected type";
    throw std::logic_error("no error");
}

} // namespace

TEST_F(BridgeTest, AReadRunsTheReadScriptWithItsArguments)
{
    answer = fetchResult(200, "{\"ok\":true}", u"Tue, 02 Jan 2024 10:00:00 GMT"_s);
    const APIResponse response =
        runTask(account->requests().response(u"/overview/metrics"_s, {{u"days"_s, u"7"_s}, {u"brand_id"_s, u"b&1"_s}}));
    EXPECT_EQ(response.data, QByteArray("{\"ok\":true}"));
    EXPECT_EQ(response.serverTime, QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC));

    ASSERT_EQ(page->calls.size(), 1);
    const auto &call = *page->calls.first();
    EXPECT_EQ(call.body, PageFetch::readScript());
    // The address and verb travel as arguments beside a fixed script, not as part of its text. The
    // query arrives sorted and encoded, with "b&1" as "b%261".
    EXPECT_EQ(call.arguments,
              (QJsonObject{{u"trustedOrigin"_s, u"https://kivo.localhost"_s},
                           {u"endpoint"_s, u"https://kivo.localhost/api/v1/overview/metrics?brand_id=b%261&days=7"_s},
                           {u"verb"_s, u"GET"_s}}));
    // The page's limit is longer, which lets the read limit run out first.
    EXPECT_GT(call.limit, PageFetch::readLimit);
}

TEST_F(BridgeTest, TheRenewalPostsThroughTheReadScript)
{
    // This answer serves all the calls, so the renewal is refused with 401 as well and the read
    // ends as signed out.
    answer = fetchResult(401, "{}");
    EXPECT_EQ(errorOf<SessionError>(account->requests().response(u"/alerts"_s, {})), SessionError::signedOut());
    ASSERT_EQ(page->calls.size(), 3);
    const auto &renewal = *page->calls.at(1);
    EXPECT_EQ(renewal.body, PageFetch::readScript());
    EXPECT_EQ(renewal.arguments.value("endpoint"_L1).toString(), u"https://kivo.localhost/api/v1/auth/refresh"_s);
    EXPECT_EQ(renewal.arguments.value("verb"_L1).toString(), u"POST"_s);
}

TEST_F(BridgeTest, ReadFailures)
{
    // A plain text has no status or body, so PageFetch::response finds no answer in it.
    answer = QJsonValue(u"not an answer"_s);
    EXPECT_EQ(errorOf<URLError>(account->requests().response(u"/alerts"_s, {})).code(),
              URLError::Code::badServerResponse);

    // The script's own failure reaches the caller as it is.
    page->responder = [](FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
        call.result.fail(PageScriptError(u"Pelorin origin changed. Reopen Account."_s));
        // Returning nullopt gives no immediate answer; the call is settled through its result
        // instead.
        return std::nullopt;
    };
    EXPECT_EQ(errorOf<PageScriptError>(account->requests().response(u"/alerts"_s, {})).description(),
              u"Pelorin origin changed. Reopen Account."_s);

    // An answer too large to take fails as undecodable, a write's too.
    page->responder = [](const FakeAccountPage::Call &) -> std::optional<QJsonValue> {
        return QJsonObject{{u"status"_s, 200}, {u"body"_s, QString()}, {u"oversized"_s, true}};
    };
    // errorOf returns normally only when the task threw a DecodingError, so "no throw" here means
    // that the expected error came.
    EXPECT_NO_THROW(errorOf<DecodingError>(account->requests().response(u"/alerts"_s, {})));
    EXPECT_NO_THROW(errorOf<DecodingError>(account->requests().send(u"/alerts/read"_s, {}, "{}")));

    // A page that left the origin runs nothing.
    const auto calls = page->calls.size();
    page->navigate(QUrl(u"https://accounts.example/signin"_s));
    EXPECT_EQ(errorOf<SessionError>(account->requests().response(u"/alerts"_s, {})), SessionError::notReady());
    EXPECT_EQ(errorOf<SessionError>(account->requests().send(u"/alerts/read"_s, {}, "{}")), SessionError::notReady());
    // The count is unchanged, so the write was turned away before anything reached the page.
    EXPECT_EQ(page->calls.size(), calls);
}

TEST_F(BridgeTest, AWriteRunsTheWriteScriptWithItsRoute)
{
    // The quotes and the closing script tag would break a body pasted into script text. It is
    // passed as a string argument and must arrive unchanged.
    const QByteArray body = R"({"note":"</script>\"'"})";
    answer = fetchResult(201, "{\"id\":\"c1\"}");
    const APIResponse response = runTask(account->requests().send(u"/connect/changes"_s, {}, body));
    EXPECT_EQ(response.data, QByteArray("{\"id\":\"c1\"}"));

    ASSERT_EQ(page->calls.size(), 1);
    const auto &call = *page->calls.first();
    EXPECT_EQ(call.body, PageFetch::writeScript());
    EXPECT_EQ(call.arguments,
              (QJsonObject{{u"trustedOrigin"_s, u"https://kivo.localhost"_s},
                           {u"endpoint"_s, u"https://kivo.localhost/api/v1/connect/changes"_s},
                           {u"payload"_s, QString::fromUtf8(body)},
                           {u"extraHeaders"_s, QJsonObject{{u"X-Requested-With"_s, u"KivoAdsDesktop"_s}}},
                           {u"limit"_s, 45000}}));
    // The script gets 45000 milliseconds, the same 45 seconds. The page has to wait longer, or it
    // could give up before the script reports its own timeout.
    EXPECT_GT(call.limit, 45s);
}

TEST_F(BridgeTest, AWriteWithoutAnAnswerIsUnconfirmed)
{
    page->responder = [](FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
        // After a timeout the write may or may not have taken effect, so the caller gets
        // unconfirmed in place of the timeout itself.
        call.result.fail(URLError(URLError::Code::timedOut));
        return std::nullopt;
    };
    EXPECT_EQ(errorOf<SessionError>(account->requests().send(u"/alerts/read"_s, {}, "{}")),
              SessionError::unconfirmed());

    // An object without a status is no answer. A read reports badServerResponse for such a result,
    // but a write may already have been carried out.
    page->responder = [](const FakeAccountPage::Call &) -> std::optional<QJsonValue> { return QJsonObject(); };
    EXPECT_EQ(errorOf<SessionError>(account->requests().send(u"/alerts/read"_s, {}, "{}")),
              SessionError::unconfirmed());

    // A body that is not UTF-8 is never sent.
    const auto calls = page->calls.size();
    // The byte FF cannot occur in UTF-8, and the payload travels as text, so this body could not
    // arrive unchanged. The error is not unconfirmed, because nothing was sent.
    EXPECT_EQ(errorOf<URLError>(account->requests().send(u"/alerts/read"_s, {}, QByteArray("{\"a\":\"\xff\"}"))).code(),
              URLError::Code::cannotDecodeRawData);
    EXPECT_EQ(page->calls.size(), calls);
}
