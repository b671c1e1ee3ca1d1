#include "session/web/WebAccountPage.h"
#include "kit/DecodingError.h"
#include "session/PageFetch.h"
#include "session/SessionError.h"
#include "support/RunTask.h"

#include "StandInService.h"
#include "StandInSession.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

// Runs the task and hands back the exception it ended with. A task that succeeds is reported and
// then throws std::logic_error, as there is no E to return, and an exception of another type
// passes through. EXPECT_NO_THROW around a call therefore means that the task failed with exactly
// the expected kind of error.
template<typename E>
E failureOf(QCoro::Task<QJsonValue> task)
{
    try {
        runTask(std::move(task));
    } catch (const E &error) {
        return error;
    }
    ADD_FAILURE() << "no failure of the expected type";
    throw std::logic_error("no failure");
}

StandInService::Options anyPort()
{
    StandInService::Options options;
    // Port 0 lets the system pick a free port, so these tests don't need port 443. The number is
    // known only once the service has started.
    options.port = 0;
    return options;
}

// The page on an off-the-record profile, beside the stand-in on a loopback port.
class WebAccountPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here is fatal and keeps the test body from running. The origin is built
        // afterwards because it needs the port that was picked.
        ASSERT_TRUE(service.start()) << service.error();
        origin = u"https://127.0.0.1:%1"_s.arg(service.port());
        QObject::connect(page, &AccountPage::loadFinished, page, [this] { ++finished; });
        QObject::connect(page, &AccountPage::loadFailed, page,
                         [this](bool cancelled) { cancelled ? ++cancelledLoads : ++failedLoads; });
    }

    ~WebAccountPageTest() override
    {
        // The counters are still alive in the destructor's body, so a load signal sent while the
        // page is being deleted can still write to them.
        delete page; // before its profile
        delete profile;
    }

    QUrl address(const char *path) const { return QUrl(origin + QLatin1String(path)); }
    // Gives text for the scripts' arguments and adds /api/v1 itself, while address() gives a URL
    // to load and takes the whole path.
    QString endpoint(const char *path) const { return origin + "/api/v1"_L1 + QLatin1String(path); }

    // Loads the bootstrap document, with the session cookie when asked.
    void open(bool signedIn = true)
    {
        if (signedIn)
            keepSession(profile, QByteArray::fromStdString(service.openSession()), QUrl(origin));
        // Waiting for a rise above the present count, not for a fixed number, lets open() work
        // after earlier loads.
        const int before = finished;
        page->load(address("/api/v1/health"));
        ASSERT_TRUE(waitUntil([&] { return finished > before; }));
        // The load of the health document is itself a backend request and would otherwise be
        // counted in the tests.
        service.clearRequests();
    }

    // What reached the backend; the engine asks for a page's icon on its own.
    std::vector<StandInRequest> backendRequests() const
    {
        std::vector<StandInRequest> found;
        for (const auto &request : service.requests()) {
            if (request.path.starts_with("/api/v1/"))
                found.push_back(request);
        }
        return found;
    }

    // Waits for the script and returns its value; a failure of the script is thrown here. The keys
    // of the arguments are the names by which the body reads them.
    QJsonValue run(const QString &body, const QJsonObject &arguments = {}, std::chrono::milliseconds limit = 10s)
    {
        return runTask(page->runScript(body, arguments, limit));
    }

    StandInService service{anyPort()};
    QString origin;
    // The order of these two matters: the page's initializer uses the profile.
    QWebEngineProfile *profile = new QWebEngineProfile;
    WebAccountPage *page = new WebAccountPage(profile);
    int finished = 0;
    int failedLoads = 0;
    int cancelledLoads = 0;
};

} // namespace

TEST_F(WebAccountPageTest, ArgumentsArriveAsTheValuesTheyWere)
{
    open(false);
    // Each part could break a value pasted into source text: quotes and a backslash end or alter a
    // string, </script> closes an element, ${x} and the backtick belong to template literals, and
    // U+2028 is a line separator in JavaScript.
    const QString tricky = u"\"'</script><script>alert(1)</script>\\ ${x} `é\u2028"_s;
    const QJsonObject arguments{
        {u"text"_s, tricky},
        {u"number"_s, 45000},
        {u"headers"_s, QJsonObject{{u"X-Requested-With"_s, tricky}}},
        {u"nothing"_s, QJsonValue()},
    };
    // The kinds are taken inside the page, so a number that arrived as the text "45000" would show
    // up as a string there.
    const QJsonValue echoed =
        run(u"return { text, number, headers, nothing, kinds: [typeof text, typeof number] };"_s, arguments);
    EXPECT_EQ(echoed.toObject(), (QJsonObject{{u"text"_s, tricky},
                                              {u"number"_s, 45000},
                                              {u"headers"_s, arguments.value("headers"_L1)},
                                              {u"nothing"_s, QJsonValue()},
                                              {u"kinds"_s, QJsonArray{u"string"_s, u"number"_s}}}));
    // An asynchronous function's promise is awaited.
    EXPECT_EQ(run(u"await new Promise((r) => setTimeout(r, 50)); return 7;"_s), QJsonValue(7));
}

TEST_F(WebAccountPageTest, FailuresComeBackAsTheScriptsOwn)
{
    open(false);
    // An Error is described by its message alone, without the "Error:" prefix, and a rejection
    // with a bare string by that string.
    EXPECT_EQ(failureOf<PageScriptError>(page->runScript(u"throw new Error(\"Nope.\");"_s, {}, 10s)).description(),
              u"Nope."_s);
    EXPECT_EQ(
        failureOf<PageScriptError>(page->runScript(u"return Promise.reject(\"plain\");"_s, {}, 10s)).description(),
        u"plain"_s);
    // A script that does not even parse fails instead of hanging, every time.
    EXPECT_NO_THROW(failureOf<PageScriptError>(page->runScript(u"return ((;"_s, {}, 10s)));
    EXPECT_NO_THROW(failureOf<PageScriptError>(page->runScript(u"return ((;"_s, {}, 10s)));
}

TEST_F(WebAccountPageTest, AScriptRunsInEveryNewDocumentAndOneThatLostIt)
{
    open(false);
    const QString doubled = u"return n * 2;"_s;
    const auto n = [](int value) { return QJsonObject{{u"n"_s, value}}; };
    // The body stays the same and only n changes, so a result kept from the call before would be
    // noticed: 2 for n = 1, then 4 for n = 2.
    EXPECT_EQ(run(doubled, n(1)), QJsonValue(2));
    EXPECT_EQ(run(doubled, n(2)), QJsonValue(4));

    // A reload, then another page of the origin: new documents, new worlds.
    page->load(address("/api/v1/health"));
    // The load in open() was the first, so this one makes two.
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(run(doubled, n(3)), QJsonValue(6));
    page->load(address("/"));
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    EXPECT_EQ(run(doubled, n(4)), QJsonValue(8));

    // A world that lost what it was given is given it again.
    run(u"window.__kivoScripts.clear(); return null;"_s);
    // The same body must work again although the document is the old one and only its store of
    // scripts was emptied.
    EXPECT_EQ(run(doubled, n(5)), QJsonValue(10));
}

TEST_F(WebAccountPageTest, ThePagesOwnScriptsCannotReachTheChannel)
{
    open(false);
    QVariant seen;
    bool done = false;
    // The main world is where a page's own scripts run. typeof gives "undefined" for a name that
    // doesn't exist instead of throwing, so one expression can probe all three names.
    page->webPage()->runJavaScript(u"typeof qt + \" \" + typeof window.__kivoFetchReplies + \" \" + "
                                   "typeof window.__kivoCall"_s,
                                   QWebEngineScript::MainWorld, [&](const QVariant &value) {
                                       seen = value;
                                       done = true;
                                   });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(seen.toString(), u"undefined undefined undefined"_s);
}

TEST_F(WebAccountPageTest, EachCallIsSettledOnceAndLateAnswersAreDropped)
{
    open(false);
    // The first call's answer comes after our limit, while the second still waits.
    auto late = page->runScript(u"await new Promise((r) => setTimeout(r, 800)); return \"late\";"_s, {}, 200ms);
    // The limit passes at 200 ms, but the script goes on and answers at about 800 ms. By then the
    // next call is waiting, until about 1500 ms, and would return "late" if answers were not
    // matched to their own calls.
    EXPECT_EQ(failureOf<URLError>(std::move(late)).code(), URLError::Code::timedOut);
    auto next = page->runScript(u"await new Promise((r) => setTimeout(r, 1500)); return \"next\";"_s, {}, 10s);
    EXPECT_EQ(runTask(std::move(next)), QJsonValue(u"next"_s));

    // Many at once each get their own answer, whatever order they come in.
    std::vector<QCoro::Task<QJsonValue>> calls;
    // The waits run from 100 ms for n = 0 down to 20 ms for n = 4, so later calls tend to answer
    // first, while the results are collected in the order of sending.
    for (int i = 0; i < 5; ++i)
        calls.push_back(
            page->runScript(u"await new Promise((r) => setTimeout(r, 100 - n * 20)); return n;"_s, {{u"n"_s, i}}, 10s));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(runTask(std::move(calls[i])), QJsonValue(i));
}

TEST_F(WebAccountPageTest, PendingCallsFailWhenTheDocumentOrItsProcessGoes)
{
    open(false);
    // The promise never settles and the limit is a minute, so what ends this call promptly is the
    // loss of its document.
    auto navigatedAway = page->runScript(u"await new Promise(() => {});"_s, {}, 60s);
    page->load(address("/"));
    EXPECT_EQ(failureOf<SessionError>(std::move(navigatedAway)), SessionError::notReady());
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));

    bool ended = false;
    QObject::connect(page, &AccountPage::contentProcessEnded, page, [&] { ended = true; });
    auto crashed = page->runScript(u"await new Promise(() => {});"_s, {}, 60s);
    // The id must be above zero before it is used: kill() with 0 would signal the test's own
    // process group.
    ASSERT_TRUE(waitUntil([&] { return page->webPage()->renderProcessPid() > 0; }));
    ::kill(static_cast<pid_t>(page->webPage()->renderProcessPid()), SIGKILL);
    EXPECT_EQ(failureOf<SessionError>(std::move(crashed)), SessionError::notReady());
    EXPECT_TRUE(waitUntil([&] { return ended; }));
}

// The engine says a load started a moment after it was asked for; a restore asked in
// between must not take the page for idle and start the load over.
TEST_F(WebAccountPageTest, APageIsLoadingFromTheMomentItIsAskedTo)
{
    EXPECT_FALSE(page->isLoading());
    page->load(address("/api/v1/health"));
    // There is no wait between the two lines, so the engine has had no chance to report a start.
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_FALSE(page->isLoading());

    page->load(address("/api/v1/health"));
    // A stop straight after the request must clear the state too, even if the engine has not begun
    // the load.
    page->stop();
    EXPECT_FALSE(page->isLoading());
}

TEST_F(WebAccountPageTest, LoadsFinishForTheServersDocumentsAndFailOtherwise)
{
    open();
    // The server's own document counts as loaded, whatever its status.
    page->load(address("/no-such-page"));
    // Two is the load in open() plus this one. The missing page counts as finished, not as failed.
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(page->url(), address("/no-such-page"));

    // Nothing to show is the engine's error page, not the server's.
    service.answer("GET", "/api/v1/empty", 404, "");
    // Also a 404, but with an empty body: what makes this load fail is the lack of a document, not
    // the status.
    page->load(address("/api/v1/empty"));
    EXPECT_TRUE(waitUntil([&] { return failedLoads == 1; }));

    page->load(QUrl(u"https://127.0.0.1:9/"_s));
    EXPECT_TRUE(waitUntil([&] { return failedLoads == 2; }));
    // Loads that fail by themselves must not be reported as cancelled, as both come through the
    // same signal and differ only in its flag.
    EXPECT_EQ(cancelledLoads, 0);

    // The delay keeps the load open long enough to be stopped halfway.
    service.delay("/", 3s);
    page->load(address("/"));
    // Begun in the engine, so that its stop is reported.
    ASSERT_TRUE(waitUntil([&] { return page->webPage()->isLoading(); }));
    page->stop();
    EXPECT_TRUE(waitUntil([&] { return cancelledLoads == 1; }));
    // The cancelled load must add to neither of the other counts, which stay at two failures and
    // two finished loads.
    EXPECT_EQ(failedLoads, 2);
    EXPECT_EQ(finished, 2);
}

TEST_F(WebAccountPageTest, TheReadScriptSendsTheRequestAsItIs)
{
    open();
    // The status is an uncommon one, to show that it is passed on as it is. The two bytes C3 A9
    // are é in UTF-8 and must come back as the same two bytes.
    service.answer("GET", "/api/v1/echo", 207, "{\"answer\":\"\xC3\xA9\"}");
    const QString value = u"a&b=c+d \"</script>\" é"_s;
    const QueryItems query{{u"q"_s, value}, {u"brand_id"_s, u"b1"_s}};
    const QString address = *PageFetch::endpoint(origin, u"/echo"_s, query);
    const auto answer =
        PageFetch::response(run(PageFetch::readScript(), PageFetch::readArguments(origin, address, false)));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 207);
    EXPECT_EQ(answer->data, QByteArray("{\"answer\":\"\xC3\xA9\"}"));
    ASSERT_TRUE(answer->serverTime);
    EXPECT_LT(std::abs(answer->serverTime->secsTo(QDateTime::currentDateTimeUtc())), 60);

    // With true as the last argument the same script sends a POST with the body {}, as the second
    // request below shows.
    const auto renewal = PageFetch::response(
        run(PageFetch::readScript(), PageFetch::readArguments(origin, endpoint("/auth/refresh"), true)));
    ASSERT_TRUE(renewal);
    EXPECT_EQ(renewal->status, 200);

    const auto requests = backendRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/api/v1/echo");
    // The query is compared as encoded text and again after decoding. Left unencoded, the value
    // would fall apart at its & into q=a and a separate item b.
    EXPECT_EQ(requests[0].query, PageFetch::queryText(query).toStdString());
    const QUrlQuery sent(QString::fromStdString(requests[0].query));
    EXPECT_EQ(sent.queryItemValue(u"q"_s, QUrl::FullyDecoded), value);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_TRUE(requests[0].signedIn);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/api/v1/auth/refresh");
    EXPECT_EQ(requests[1].body, "{}");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
}

TEST_F(WebAccountPageTest, AnAnswerAboveTheBoundComesBackMarkedNotWhole)
{
    open();
    // One byte above the bound is the smallest answer that must be refused.
    service.answer("GET", "/api/v1/big", 200, std::string(PageFetch::answerLimitBytes + 1, 'x'));
    const QJsonValue result = run(PageFetch::readScript(), PageFetch::readArguments(origin, endpoint("/big"), false));
    EXPECT_EQ(result.toObject().value(u"oversized"_s), QJsonValue(true));
    // The body is empty, not cut off at the bound, so a partial answer can't be taken for a whole
    // one. PageFetch::response then throws instead of returning an answer.
    EXPECT_EQ(result.toObject().value(u"body"_s), QJsonValue(QString()));
    EXPECT_THROW(PageFetch::response(result), DecodingError);

    service.answer("GET", "/api/v1/fits", 200, std::string(1000, 'x'));
    const auto fits =
        PageFetch::response(run(PageFetch::readScript(), PageFetch::readArguments(origin, endpoint("/fits"), false)));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->data.size(), 1000);
}

TEST_F(WebAccountPageTest, AnAnswerWithoutALengthIsGivenUpAtTheBound)
{
    open();
    // 200 MB in chunks, with no length said beforehand: read as it comes and given up at
    // the bound, so most of it is never asked for.
    const std::size_t chunked = 200u * 1024 * 1024;
    service.stream("/api/v1/chunked", chunked);
    const QJsonValue result =
        run(PageFetch::readScript(), PageFetch::readArguments(origin, endpoint("/chunked"), false), 60s);
    EXPECT_EQ(result.toObject().value(u"oversized"_s), QJsonValue(true));
    EXPECT_THROW(PageFetch::response(result), DecodingError);
    // Half of the total leaves ample room for data already on its way when the reading stops, yet
    // still shows that the stream was not read to its end.
    EXPECT_LT(service.streamed("/api/v1/chunked"), chunked / 2);

    // Some 700 KB of gzip that inflate to 700 MB, through the write script: the bound
    // counts what the body inflates to.
    service.stream("/api/v1/compressed", 700u * 1024 * 1024, true);
    // The bytes sent stay far below the inflated size, so a count of those alone could miss this
    // answer.
    const QJsonValue inflated =
        run(PageFetch::writeScript(), PageFetch::writeArguments(origin, endpoint("/compressed"), u"{}"_s, {}, 15), 60s);
    EXPECT_EQ(inflated.toObject().value(u"oversized"_s), QJsonValue(true));
    EXPECT_THROW(PageFetch::response(inflated), DecodingError);

    // Exactly at the bound, streamed or compressed, the answer is whole.
    for (const bool compressed : {false, true}) {
        // The other side of the limit: exactly answerLimitBytes is accepted, while one byte more
        // was marked oversized in the test before.
        service.stream("/api/v1/fits", PageFetch::answerLimitBytes, compressed);
        const auto fits = PageFetch::response(
            run(PageFetch::readScript(), PageFetch::readArguments(origin, endpoint("/fits"), false), 60s));
        ASSERT_TRUE(fits) << compressed;
        EXPECT_EQ(fits->data.size(), PageFetch::answerLimitBytes) << compressed;
        // Compared inside EXPECT_TRUE, so that a mismatch doesn't print two bodies of this size.
        EXPECT_TRUE(fits->data == QByteArray(PageFetch::answerLimitBytes, 'x')) << compressed;
    }
}

TEST_F(WebAccountPageTest, TheWriteScriptSendsTheBodyAndHeadersAsTheyAre)
{
    open();
    const QString payload = u"{\"note\":\"\\\"</script><b>\\u00e9 é\"}"_s;
    const QMap<QString, QString> headers{{u"X-Requested-With"_s, u"KivoAdsDesktop"_s}};
    const auto answer = PageFetch::response(run(
        PageFetch::writeScript(), PageFetch::writeArguments(origin, endpoint("/alerts/read"), payload, headers, 15)));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    const auto requests = backendRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, payload.toStdString());
    // Content-Type is not among the headers passed in: the script adds it beside them.
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("X-Requested-With"), "KivoAdsDesktop");
    EXPECT_TRUE(requests[0].signedIn);
}

TEST_F(WebAccountPageTest, TheScriptsRefuseOtherOriginsRedirectsAndSlowAnswers)
{
    open();
    const auto read = [&](const QString &trusted, const QString &address) {
        return page->runScript(PageFetch::readScript(), PageFetch::readArguments(trusted, address, false), 10s);
    };
    const QString changed = u"Pelorin origin changed. Reopen Account."_s;
    // Here the address belongs to the trusted origin, but the page itself is on 127.0.0.1. The
    // next check is the reverse: the page is on the trusted origin and the address is not.
    EXPECT_EQ(failureOf<PageScriptError>(read(u"https://kivo.localhost"_s, u"https://kivo.localhost/api/v1/alerts"_s))
                  .description(),
              changed);
    EXPECT_EQ(failureOf<PageScriptError>(read(origin, u"https://localhost:1/api/v1/alerts"_s)).description(), changed);
    EXPECT_TRUE(backendRequests().empty());

    service.redirect("/api/v1/alerts", "/api/v1/brands");
    EXPECT_NO_THROW(failureOf<PageScriptError>(read(origin, endpoint("/alerts"))));
    ASSERT_EQ(backendRequests().size(), 1u); // the redirect is not followed

    // A write is aborted after its own limit.
    service.delay("/api/v1/alerts/read", 3s);
    // The answer is held for 3 s and runScript would wait 10 s. The type of the failure tells who
    // gave up: a timeout of runScript is a URLError, so a PageScriptError comes from the script's
    // own abort.
    EXPECT_NO_THROW(failureOf<PageScriptError>(page->runScript(
        PageFetch::writeScript(), PageFetch::writeArguments(origin, endpoint("/alerts/read"), u"{}"_s, {}, 1), 10s)));
}
