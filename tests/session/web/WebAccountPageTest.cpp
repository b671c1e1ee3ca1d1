#include "session/NativeSessionError.h"
#include "session/PageFetch.h"
#include "session/web/WebAccountPage.h"
#include "support/RunTask.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>
#include <thread>

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

// A plain HTTP server on loopback that records what reaches it.
class RecordingServer
{
public:
    struct Request
    {
        std::string method;
        std::string target;
        std::string query;
        std::string contentType;
        std::string marker;
        std::string cookie;
        std::string body;
    };

    RecordingServer()
    {
        m_server.Get("/page", [](const httplib::Request &, httplib::Response &response) {
            response.set_header("Set-Cookie", "session=s1; Path=/; HttpOnly");
            response.set_content("<html><body>page</body></html>", "text/html");
        });
        m_server.Get("/failing", [](const httplib::Request &, httplib::Response &response) {
            response.status = 500;
            response.set_content("<html><body>down</body></html>", "text/html");
        });
        m_server.Get("/empty", [](const httplib::Request &, httplib::Response &response) { response.status = 404; });
        const auto record = [this](const httplib::Request &request, httplib::Response &response) {
            {
                const std::lock_guard lock(m_mutex);
                m_requests.push_back({request.method, request.target, request.get_param_value("q"),
                                      request.get_header_value("Content-Type"),
                                      request.get_header_value("X-Requested-With"),
                                      request.get_header_value("Cookie"), request.body});
            }
            if (request.path == "/api/v1/slow")
                std::this_thread::sleep_for(1500ms);
            if (request.path == "/api/v1/redirect") {
                response.set_redirect("/api/v1/echo");
                return;
            }
            response.status = 207;
            response.set_header("Date", "Tue, 02 Jan 2024 10:00:00 GMT");
            response.set_content("answer \xC3\xA9", "text/plain");
        };
        m_server.Get(R"(/api/v1/.*)", record);
        m_server.Post(R"(/api/v1/.*)", record);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(5ms);
    }

    ~RecordingServer()
    {
        m_server.stop();
        m_thread.join();
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QUrl address(const char *path) const { return QUrl(origin() + QLatin1String(path)); }

    std::vector<Request> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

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

class WebAccountPageTest : public ::testing::Test
{
protected:
    WebAccountPageTest()
    {
        QObject::connect(page, &AccountPage::loadFinished, page, [this] { ++finished; });
        QObject::connect(page, &AccountPage::loadFailed, page, [this](bool cancelled) {
            cancelled ? ++cancelledLoads : ++failedLoads;
        });
    }

    ~WebAccountPageTest() override
    {
        delete page; // before its profile
        delete profile;
    }

    void open(const char *path = "/page")
    {
        const int before = finished;
        page->load(server.address(path));
        ASSERT_TRUE(waitUntil([&] { return finished > before; }));
    }

    QJsonValue run(const QString &body, const QJsonObject &arguments = {}, std::chrono::milliseconds limit = 10s)
    {
        return runTask(page->runScript(body, arguments, limit));
    }

    RecordingServer server;
    QWebEngineProfile *profile = new QWebEngineProfile;
    WebAccountPage *page = new WebAccountPage(profile);
    int finished = 0;
    int failedLoads = 0;
    int cancelledLoads = 0;
};

} // namespace

TEST_F(WebAccountPageTest, ArgumentsArriveAsTheValuesTheyWere)
{
    open();
    const QString tricky = QStringLiteral("\"'</script><script>alert(1)</script>\\ ${x} `é\u2028");
    const QJsonObject arguments{
        {QStringLiteral("text"), tricky},
        {QStringLiteral("number"), 45000},
        {QStringLiteral("headers"), QJsonObject{{QStringLiteral("X-Requested-With"), tricky}}},
        {QStringLiteral("nothing"), QJsonValue()},
    };
    const QJsonValue echoed = run(QStringLiteral("return { text, number, headers, nothing, kinds: [typeof text, typeof number] };"),
                                  arguments);
    EXPECT_EQ(echoed.toObject(), (QJsonObject{{QStringLiteral("text"), tricky},
                                              {QStringLiteral("number"), 45000},
                                              {QStringLiteral("headers"), arguments.value(QLatin1String("headers"))},
                                              {QStringLiteral("nothing"), QJsonValue()},
                                              {QStringLiteral("kinds"), QJsonArray{QStringLiteral("string"),
                                                                                   QStringLiteral("number")}}}));
    // An asynchronous function's promise is awaited.
    EXPECT_EQ(run(QStringLiteral("await new Promise((r) => setTimeout(r, 50)); return 7;")), QJsonValue(7));
}

TEST_F(WebAccountPageTest, FailuresComeBackAsTheScriptsOwn)
{
    open();
    EXPECT_EQ(failureOf<PageScriptError>(page->runScript(QStringLiteral("throw new Error(\"Nope.\");"), {}, 10s))
                  .description(),
              QStringLiteral("Nope."));
    EXPECT_EQ(failureOf<PageScriptError>(page->runScript(QStringLiteral("return Promise.reject(\"plain\");"), {}, 10s))
                  .description(),
              QStringLiteral("plain"));
    // A script that does not even parse fails instead of hanging.
    EXPECT_NO_THROW(failureOf<PageScriptError>(page->runScript(QStringLiteral("return ((;"), {}, 10s)));
}

TEST_F(WebAccountPageTest, ThePagesOwnScriptsCannotReachTheChannel)
{
    open();
    QVariant seen;
    bool done = false;
    page->webPage()->runJavaScript(QStringLiteral("typeof qt + \" \" + typeof window.__kivoFetchReplies"),
                                   QWebEngineScript::MainWorld, [&](const QVariant &value) {
                                       seen = value;
                                       done = true;
                                   });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(seen.toString(), QStringLiteral("undefined undefined"));
}

TEST_F(WebAccountPageTest, EachCallIsSettledOnceAndLateAnswersAreDropped)
{
    open();
    // The first call's answer comes after our limit; the second's at once.
    auto late = page->runScript(QStringLiteral("await new Promise((r) => setTimeout(r, 800)); return \"late\";"), {}, 200ms);
    EXPECT_EQ(failureOf<URLError>(std::move(late)).code(), URLError::Code::timedOut);
    auto next = page->runScript(QStringLiteral("await new Promise((r) => setTimeout(r, 1500)); return \"next\";"), {}, 10s);
    EXPECT_EQ(runTask(std::move(next)), QJsonValue(QStringLiteral("next")));

    // Many at once each get their own answer.
    std::vector<QCoro::Task<QJsonValue>> calls;
    for (int i = 0; i < 5; ++i)
        calls.push_back(page->runScript(QStringLiteral("await new Promise((r) => setTimeout(r, 100 - n * 20)); return n;"),
                                        {{QStringLiteral("n"), i}}, 10s));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(runTask(std::move(calls[i])), QJsonValue(i));
}

TEST_F(WebAccountPageTest, PendingCallsFailWhenTheDocumentOrItsProcessGoes)
{
    open();
    auto navigatedAway = page->runScript(QStringLiteral("await new Promise(() => {});"), {}, 60s);
    page->load(server.address("/page?again"));
    EXPECT_EQ(failureOf<NativeSessionError>(std::move(navigatedAway)), NativeSessionError::notReady());
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));

    bool ended = false;
    QObject::connect(page, &AccountPage::contentProcessEnded, page, [&] { ended = true; });
    auto crashed = page->runScript(QStringLiteral("await new Promise(() => {});"), {}, 60s);
    ASSERT_TRUE(waitUntil([&] { return page->webPage()->renderProcessPid() > 0; }));
    ::kill(static_cast<pid_t>(page->webPage()->renderProcessPid()), SIGKILL);
    EXPECT_EQ(failureOf<NativeSessionError>(std::move(crashed)), NativeSessionError::notReady());
    EXPECT_TRUE(waitUntil([&] { return ended; }));
}

TEST_F(WebAccountPageTest, LoadsFinishForTheServersDocumentsAndFailOtherwise)
{
    open("/failing"); // a server's own page counts, whatever its status
    EXPECT_EQ(page->url(), server.address("/failing"));

    page->load(server.address("/empty")); // nothing to show: the engine's error page
    EXPECT_TRUE(waitUntil([&] { return failedLoads == 1; }));

    page->load(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_TRUE(waitUntil([&] { return failedLoads == 2; }));
    EXPECT_EQ(cancelledLoads, 0);

    page->load(server.address("/api/v1/slow"));
    ASSERT_TRUE(waitUntil([&] { return page->isLoading(); }));
    page->stop();
    EXPECT_TRUE(waitUntil([&] { return cancelledLoads == 1; }));
    EXPECT_EQ(failedLoads, 2);
}

TEST_F(WebAccountPageTest, TheReadScriptSendsTheRequestAsItIs)
{
    open();
    const QString value = QStringLiteral("a&b=c+d \"</script>\" é");
    const QString endpoint =
        *PageFetch::endpoint(server.origin(), QStringLiteral("/echo"), {{QStringLiteral("q"), value}});
    const auto answer = PageFetch::response(
        run(PageFetch::readScript(), PageFetch::readArguments(server.origin(), endpoint, false)));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 207);
    EXPECT_EQ(answer->data, QByteArray("answer \xC3\xA9"));
    EXPECT_EQ(answer->serverTime, QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC));

    const auto renewal = PageFetch::response(run(
        PageFetch::readScript(),
        PageFetch::readArguments(server.origin(), server.origin() + QStringLiteral("/api/v1/auth/refresh"), true)));
    ASSERT_TRUE(renewal);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].query, value.toStdString());
    EXPECT_EQ(requests[0].contentType, "application/json");
    EXPECT_EQ(requests[0].cookie, "session=s1");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "{}");
    EXPECT_EQ(requests[1].contentType, "application/json");
}

TEST_F(WebAccountPageTest, TheWriteScriptSendsTheBodyAndHeadersAsTheyAre)
{
    open();
    const QString payload = QStringLiteral("{\"note\":\"\\\"</script><b>\\u00e9\"}");
    const QMap<QString, QString> headers{{QStringLiteral("X-Requested-With"), QStringLiteral("KivoAdsDesktop")}};
    const auto answer = PageFetch::response(
        run(PageFetch::writeScript(),
            PageFetch::writeArguments(server.origin(), server.origin() + QStringLiteral("/api/v1/alerts/read"), payload,
                                      headers, 15)));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 207);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, payload.toStdString());
    EXPECT_EQ(requests[0].contentType, "application/json");
    EXPECT_EQ(requests[0].marker, "KivoAdsDesktop");
    EXPECT_EQ(requests[0].cookie, "session=s1");
}

TEST_F(WebAccountPageTest, TheScriptsRefuseOtherOriginsRedirectsAndSlowAnswers)
{
    open();
    const auto read = [&](const QString &origin, const QString &endpoint) {
        return page->runScript(PageFetch::readScript(), PageFetch::readArguments(origin, endpoint, false), 10s);
    };
    EXPECT_EQ(failureOf<PageScriptError>(read(QStringLiteral("https://kivo.localhost"),
                                              QStringLiteral("https://kivo.localhost/api/v1/echo")))
                  .description(),
              QStringLiteral("Pelorin origin changed. Reopen Account."));
    EXPECT_EQ(failureOf<PageScriptError>(read(server.origin(), QStringLiteral("http://localhost:1/api/v1/echo")))
                  .description(),
              QStringLiteral("Pelorin origin changed. Reopen Account."));
    EXPECT_TRUE(server.requests().empty());

    EXPECT_NO_THROW(failureOf<PageScriptError>(read(server.origin(), server.origin() + QStringLiteral("/api/v1/redirect"))));
    ASSERT_EQ(server.requests().size(), 1u); // the redirect is not followed

    // A write is aborted after its own limit.
    EXPECT_NO_THROW(failureOf<PageScriptError>(page->runScript(
        PageFetch::writeScript(),
        PageFetch::writeArguments(server.origin(), server.origin() + QStringLiteral("/api/v1/slow"), QStringLiteral("{}"),
                                  {}, 0),
        10s)));
}
