#include "session/PageFetch.h"
#include "kit/DecodingError.h"
#include "session/PelorinAccount.h"
#include "session/SessionError.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <QJsonArray>

#include <gtest/gtest.h>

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
    const Case cases[] = {
        {{}, ""},
        {{{QStringLiteral("days"), QStringLiteral("7")}, {QStringLiteral("brand_id"), QStringLiteral("b1")}},
         "brand_id=b1&days=7"},
        {{{QStringLiteral("q"), QStringLiteral("a&b=c+d #e%f/g?h")}}, "q=a%26b%3Dc%2Bd%20%23e%25f%2Fg%3Fh"},
        {{{QStringLiteral("k&=x"), QStringLiteral("-_.!~*'()")}}, "k%26%3Dx=-_.!~*'()"},
        {{{QStringLiteral("q"), QStringLiteral("é\n")}}, "q=%C3%A9%0A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageFetch::queryText(c.query), QString::fromUtf8(c.text)) << c.text;

    EXPECT_EQ(PageFetch::endpoint(QStringLiteral("https://kivo.localhost"), QStringLiteral("/alerts"), {}),
              QStringLiteral("https://kivo.localhost/api/v1/alerts"));
    EXPECT_EQ(PageFetch::endpoint(QStringLiteral("https://kivo.localhost"), QStringLiteral("/alerts"),
                                  {{QStringLiteral("brand_id"), QStringLiteral("b 1")}}),
              QStringLiteral("https://kivo.localhost/api/v1/alerts?brand_id=b%201"));
}

TEST(PageFetchTest, OnlyAStatusAndABodyMakeAnAnswer)
{
    const auto full = PageFetch::response(
        QJsonObject{{QStringLiteral("status"), 401},
                    {QStringLiteral("body"), QStringLiteral("{\"é\":1}")},
                    {QStringLiteral("serverDate"), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 401);
    EXPECT_EQ(full->data, QByteArray("{\"\xC3\xA9\":1}"));
    EXPECT_EQ(full->serverTime, QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));

    // A missing or unreadable date leaves the rest of the answer.
    for (const QJsonValue &date : {QJsonValue(), QJsonValue(QStringLiteral("yesterday")), QJsonValue(5)}) {
        const auto answer = PageFetch::response(QJsonObject{{QStringLiteral("status"), 204},
                                                            {QStringLiteral("body"), QString()},
                                                            {QStringLiteral("serverDate"), date}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 204);
        EXPECT_FALSE(answer->serverTime);
    }

    const QJsonValue malformed[] = {
        QJsonValue(),
        QJsonArray{200, QStringLiteral("body")},
        QJsonObject{{QStringLiteral("status"), 200}},
        QJsonObject{{QStringLiteral("body"), QStringLiteral("x")}},
        QJsonObject{{QStringLiteral("status"), QStringLiteral("200")}, {QStringLiteral("body"), QStringLiteral("x")}},
        QJsonObject{{QStringLiteral("status"), 200.5}, {QStringLiteral("body"), QStringLiteral("x")}},
        QJsonObject{{QStringLiteral("status"), 1e12}, {QStringLiteral("body"), QStringLiteral("x")}},
        QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("body"), QJsonValue()}},
    };
    for (const auto &result : malformed)
        EXPECT_FALSE(PageFetch::response(result));
}

TEST(PageFetchTest, AnAnswerAboveTheSizeBoundIsRefusedAsUndecodable)
{
    const auto result = [](const QString &body, bool marked = false) {
        QJsonObject object{{QStringLiteral("status"), 200}, {QStringLiteral("body"), body}};
        if (marked)
            object.insert(QStringLiteral("oversized"), true);
        return object;
    };
    const qsizetype bound = PageFetch::answerLimitBytes;
    EXPECT_EQ(PageFetch::response(result(QString(bound, u'x')))->data.size(), bound);
    EXPECT_THROW(PageFetch::response(result(QString(bound + 1, u'x'))), DecodingError);
    // The bound counts bytes as sent, not characters.
    EXPECT_THROW(PageFetch::response(result(QString(bound / 2 + 1, QChar(0xE9)))), DecodingError);
    // The script marks what it would not carry.
    EXPECT_THROW(PageFetch::response(result(QString(), true)), DecodingError);
    EXPECT_TRUE(PageFetch::response(result(QStringLiteral("{}"))));
}

namespace {

// The account's bridge over a page that has loaded the service's origin.
class BridgeTest : public ::testing::Test
{
protected:
    BridgeTest()
    {
        page->responder = [this](const FakeAccountPage::Call &) -> std::optional<QJsonValue> { return answer; };
        account = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
        page->finishLoad();
        // The launch's restore reads at once; the tests look only at their own calls.
        page->calls.clear();
    }

    ManualClock clock;
    FakeAccountPage *page = new FakeAccountPage;
    std::optional<QJsonValue> answer = fetchResult(200, "{}");
    std::unique_ptr<PelorinAccount> account;
};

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
    answer = fetchResult(200, "{\"ok\":true}", QStringLiteral("Tue, 02 Jan 2024 10:00:00 GMT"));
    const APIResponse response = runTask(
        account->response(QStringLiteral("/overview/metrics"), {{QStringLiteral("days"), QStringLiteral("7")},
                                                                {QStringLiteral("brand_id"), QStringLiteral("b&1")}}));
    EXPECT_EQ(response.data, QByteArray("{\"ok\":true}"));
    EXPECT_EQ(response.serverTime, QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC));

    ASSERT_EQ(page->calls.size(), 1);
    const auto &call = *page->calls.first();
    EXPECT_EQ(call.body, PageFetch::readScript());
    EXPECT_EQ(call.arguments,
              (QJsonObject{{QStringLiteral("trustedOrigin"), QStringLiteral("https://kivo.localhost")},
                           {QStringLiteral("endpoint"),
                            QStringLiteral("https://kivo.localhost/api/v1/overview/metrics?brand_id=b%261&days=7")},
                           {QStringLiteral("verb"), QStringLiteral("GET")}}));
    EXPECT_GT(call.limit, PageFetch::readLimit);
}

TEST_F(BridgeTest, TheRenewalPostsThroughTheReadScript)
{
    answer = fetchResult(401, "{}");
    EXPECT_EQ(errorOf<SessionError>(account->response(QStringLiteral("/alerts"), {})), SessionError::signedOut());
    ASSERT_EQ(page->calls.size(), 3);
    const auto &renewal = *page->calls.at(1);
    EXPECT_EQ(renewal.body, PageFetch::readScript());
    EXPECT_EQ(renewal.arguments.value(QLatin1String("endpoint")).toString(),
              QStringLiteral("https://kivo.localhost/api/v1/auth/refresh"));
    EXPECT_EQ(renewal.arguments.value(QLatin1String("verb")).toString(), QStringLiteral("POST"));
}

TEST_F(BridgeTest, ReadFailures)
{
    answer = QJsonValue(QStringLiteral("not an answer"));
    EXPECT_EQ(errorOf<URLError>(account->response(QStringLiteral("/alerts"), {})).code(),
              URLError::Code::badServerResponse);

    // The script's own failure reaches the caller as it is.
    page->responder = [](FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
        call.result.fail(PageScriptError(QStringLiteral("Pelorin origin changed. Reopen Account.")));
        return std::nullopt;
    };
    EXPECT_EQ(errorOf<PageScriptError>(account->response(QStringLiteral("/alerts"), {})).description(),
              QStringLiteral("Pelorin origin changed. Reopen Account."));

    // An answer too large to take fails as undecodable, a write's too.
    page->responder = [](const FakeAccountPage::Call &) -> std::optional<QJsonValue> {
        return QJsonObject{
            {QStringLiteral("status"), 200}, {QStringLiteral("body"), QString()}, {QStringLiteral("oversized"), true}};
    };
    EXPECT_NO_THROW(errorOf<DecodingError>(account->response(QStringLiteral("/alerts"), {})));
    EXPECT_NO_THROW(errorOf<DecodingError>(account->send(QStringLiteral("/alerts/read"), {}, "{}")));

    // A page that left the origin runs nothing.
    const auto calls = page->calls.size();
    page->navigate(QUrl(QStringLiteral("https://accounts.example/signin")));
    EXPECT_EQ(errorOf<SessionError>(account->response(QStringLiteral("/alerts"), {})), SessionError::notReady());
    EXPECT_EQ(errorOf<SessionError>(account->send(QStringLiteral("/alerts/read"), {}, "{}")), SessionError::notReady());
    EXPECT_EQ(page->calls.size(), calls);
}

TEST_F(BridgeTest, AWriteRunsTheWriteScriptWithItsRoute)
{
    const QByteArray body = R"({"note":"</script>\"'"})";
    answer = fetchResult(201, "{\"id\":\"c1\"}");
    const APIResponse response = runTask(account->send(QStringLiteral("/connect/changes"), {}, body));
    EXPECT_EQ(response.data, QByteArray("{\"id\":\"c1\"}"));

    ASSERT_EQ(page->calls.size(), 1);
    const auto &call = *page->calls.first();
    EXPECT_EQ(call.body, PageFetch::writeScript());
    EXPECT_EQ(
        call.arguments,
        (QJsonObject{{QStringLiteral("trustedOrigin"), QStringLiteral("https://kivo.localhost")},
                     {QStringLiteral("endpoint"), QStringLiteral("https://kivo.localhost/api/v1/connect/changes")},
                     {QStringLiteral("payload"), QString::fromUtf8(body)},
                     {QStringLiteral("extraHeaders"),
                      QJsonObject{{QStringLiteral("X-Requested-With"), QStringLiteral("KivoAdsDesktop")}}},
                     {QStringLiteral("limit"), 45000}}));
    EXPECT_GT(call.limit, 45s);
}

TEST_F(BridgeTest, AWriteWithoutAnAnswerIsUnconfirmed)
{
    page->responder = [](FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
        call.result.fail(URLError(URLError::Code::timedOut));
        return std::nullopt;
    };
    EXPECT_EQ(errorOf<SessionError>(account->send(QStringLiteral("/alerts/read"), {}, "{}")),
              SessionError::unconfirmed());

    page->responder = [](const FakeAccountPage::Call &) -> std::optional<QJsonValue> { return QJsonObject(); };
    EXPECT_EQ(errorOf<SessionError>(account->send(QStringLiteral("/alerts/read"), {}, "{}")),
              SessionError::unconfirmed());

    // A body that is not UTF-8 is never sent.
    const auto calls = page->calls.size();
    EXPECT_EQ(
        errorOf<URLError>(account->send(QStringLiteral("/alerts/read"), {}, QByteArray("{\"a\":\"\xff\"}"))).code(),
        URLError::Code::cannotDecodeRawData);
    EXPECT_EQ(page->calls.size(), calls);
}
