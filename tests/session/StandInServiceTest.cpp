// The stand-in of the service is what every end-to-end test leans on: these check it
// with a plain HTTPS client, away from any browser.
#include "StandInService.h"
#include "FixtureText.h"
#include "ServingLoop.h"
#include "StandInControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <future>
#include <regex>
#include <sstream>

namespace FixtureText = kivo::test::FixtureText;
using kivo::test::StandInControl;
using kivo::test::StandInService;

namespace {

// What a client with no session sends: no Cookie header at all, so the cases using it show what
// the service does for a stranger.
const httplib::Headers noHeaders;

// The text at a path of keys in a JSON answer; "" when it is not there.
std::string textAt(const std::string &body, std::initializer_list<const char *> keys)
{
    // Broken input never throws here. A body that is not a JSON object gives an empty object, and
    // so does a step into a missing key or a non-object, so the walk simply ends in "". A number
    // at the end of the path gives "" as well, because toString converts nothing.
    QJsonValue value = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    for (const char *key : keys)
        value = value.toObject().value(QLatin1StringView(key));
    return value.toString().toStdString();
}

// Each test gets its own service and client, so switches, sessions and the request log left by one
// test can't reach the next.
class StandInServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StandInService::Options options;
        options.port = 0;
        service = std::make_unique<StandInService>(options);
        // A fatal failure in SetUp makes gtest pass over the test body, so no test runs with http
        // still null.
        ASSERT_TRUE(service->start()) << service->error();
        // Made only after start(), because with port 0 the real port is not known before the
        // service is listening.
        http = std::make_unique<httplib::SSLClient>("127.0.0.1", service->port());
        // The stand-in's throwaway certificate; the client under test never skips this check.
        http->enable_server_certificate_verification(false);
    }

    // Signs in through the form as a browser would and gives the Cookie header to send.
    httplib::Headers signIn()
    {
        // The client does not follow redirects by default, so the result is the login answer
        // itself, the one that carries Set-Cookie, and not the page it points to.
        const auto result = http->Post("/login?callbackUrl=%2Fdashboard", "email=asha%40example.com&password=pw",
                                       "application/x-www-form-urlencoded");
        EXPECT_TRUE(result);
        // EXPECT_TRUE records the failure but goes on, so the empty result has to be caught before
        // it is dereferenced. The caller then carries on without a cookie.
        if (!result)
            return {};
        const std::string setCookie = result->get_header_value("Set-Cookie");
        // Keeps the name and value and drops the attributes: "kivo_session=ab12; Path=/; Secure"
        // becomes "kivo_session=ab12". A browser does not send the attributes back either.
        return {{"Cookie", setCookie.substr(0, setCookie.find(';'))}};
    }

    // Gives the status alone, or -1 when no answer came, which can't match an expected HTTP
    // status. Whatever is not "POST" goes out as a GET, and a POST always carries the JSON body
    // "{}".
    int status(const std::string &method, const std::string &path, const httplib::Headers &headers)
    {
        const auto result = method == "POST" ? http->Post(path.c_str(), headers, "{}", "application/json")
                                             : http->Get(path.c_str(), headers);
        return result ? result->status : -1;
    }

    // Declared before the client, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<StandInService> service;
    std::unique_ptr<httplib::SSLClient> http;
};

TEST_F(StandInServiceTest, BackendNeedsASessionButTheBootstrapPageDoesNot)
{
    struct Case
    {
        const char *method;
        const char *path;
        int status;
    };
    const Case cases[] = {
        {"GET", "/api/v1/health", 200},
        {"GET", "/api/v1/auth/me", 401},
        {"GET", "/api/v1/brands", 401},
        {"GET", "/api/v1/alerts?brand_id=brand_saffron", 401},
        {"POST", "/api/v1/auth/refresh", 401},
        {"POST", "/api/v1/alerts/read", 401},
        {"GET", "/", 200},
        {"GET", "/login?callbackUrl=%2Fdashboard", 200},
        {"GET", "/nowhere", 404},
    };
    for (const Case &c : cases)
        EXPECT_EQ(status(c.method, c.path, noHeaders), c.status) << c.method << " " << c.path;

    // Asked without a cookie: a dashboard page sends a stranger to the login with the wanted path
    // in callbackUrl, where the backend paths above answer 401.
    const auto dashboard = http->Get("/dashboard/goals");
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->status, 302);
    // httplib's client percent-decodes Location; the stand-in sends "%2Fdashboard%2Fgoals".
    EXPECT_EQ(dashboard->get_header_value("Location"), "/login?callbackUrl=/dashboard/goals");
}

TEST_F(StandInServiceTest, SigningInSetsASessionCookieAndFollowsOnlyLocalCallbacks)
{
    struct Case
    {
        const char *callback;
        const char *location;
    };
    // Only the first callback is a path on the same host. "//evil.example/dashboard" and
    // "/\evil.example" both begin with a slash, yet browsers take them as another host, since they
    // read the backslash as a slash. These, the full address and the empty value all fall back to
    // "/dashboard".
    const Case cases[] = {
        {"%2Fdashboard%2Fgoals", "/dashboard/goals"},
        {"%2F%2Fevil.example%2Fdashboard", "/dashboard"},
        {"https%3A%2F%2Fevil.example", "/dashboard"},
        {"%2F%5Cevil.example", "/dashboard"},
        {"", "/dashboard"},
    };
    for (const Case &c : cases) {
        const auto result = http->Post((std::string("/login?callbackUrl=") + c.callback).c_str(),
                                       "email=asha%40example.com&password=pw", "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 303);
        EXPECT_EQ(result->get_header_value("Location"), c.location) << c.callback;
        // regex_match compares the whole header, so an extra, missing or reordered attribute fails
        // too, as does a value that is not 64 lowercase hex digits.
        EXPECT_TRUE(std::regex_match(result->get_header_value("Set-Cookie"),
                                     std::regex("kivo_session=[0-9a-f]{64}; Path=/; Max-Age=[0-9]+; "
                                                "HttpOnly; Secure; SameSite=Lax")))
            << result->get_header_value("Set-Cookie");
    }

    // An empty password is turned away, and the refusal must not hand out a cookie, or a failed
    // login would still open a session.
    const auto refused =
        http->Post("/login", "email=asha%40example.com&password=", "application/x-www-form-urlencoded");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_FALSE(refused->has_header("Set-Cookie"));

    // From here on the cookie is used as a browser would use it: the same header opens the
    // backend, the dashboard page and the renewal.
    const httplib::Headers session = signIn();
    const auto me = http->Get("/api/v1/auth/me", session);
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);
    EXPECT_EQ(textAt(me->body, {"data", "user", "email"}), "asha@example.com");
    EXPECT_EQ(textAt(me->body, {"data", "user", "name"}), "Asha");
    EXPECT_EQ(status("GET", "/api/v1/brands", session), 200);
    EXPECT_EQ(status("GET", "/dashboard", session), 200);
    EXPECT_EQ(status("POST", "/api/v1/auth/refresh", session), 200);
}

TEST_F(StandInServiceTest, FixturesAnswerForTheBusinessAskedFor)
{
    const httplib::Headers session = signIn();
    struct Case
    {
        const char *path;
        const char *brandID;
        // Some answers name the business under "meta" and others under "data", so each case brings
        // its own path of keys for textAt.
        std::initializer_list<const char *> idAt; // where the answer names its business
    };
    const Case cases[] = {
        {"/api/v1/overview/metrics?brand_id=brand_saffron&days=7", "brand_saffron", {"meta", "brand_id"}},
        {"/api/v1/overview/metrics?brand_id=brand_northwind&days=7", "brand_northwind", {"meta", "brand_id"}},
        {"/api/v1/brain/recovery/readiness?brand_id=brand_saffron", "brand_saffron", {"data", "brand_id"}},
        {"/api/v1/goals?brand_id=brand_northwind", "brand_northwind", {"data", "brand_id"}},
        {"/api/v1/billing/entitlement?brand_id=brand_saffron", "brand_saffron", {"data", "brand_id"}},
        // An id the file system must never see still reaches the answer, as JSON.
        {"/api/v1/goals?brand_id=..%2F%22x%22%5C", "../\"x\"\\", {"data", "brand_id"}},
    };
    for (const Case &c : cases) {
        const auto result = http->Get(c.path, session);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << c.path;
        // textAt parses the body first, so the last case passes only if the quotes and the
        // backslash were escaped in the answer. Unescaped, they would break the JSON and textAt
        // would give "".
        EXPECT_EQ(textAt(result->body, c.idAt), c.brandID) << c.path;
    }

    // A business of its own fixture keeps its own zone and currency.
    const auto northwind = http->Get("/api/v1/brain/recovery/readiness?brand_id=brand_northwind", session);
    ASSERT_TRUE(northwind);
    EXPECT_EQ(textAt(northwind->body, {"data", "timezone"}), "America/New_York");

    // These answers are only checked for being a JSON object. Two of the paths carry no brand_id
    // at all, so a fixture must also be served without one.
    for (const char *path : {"/api/v1/fx/rates", "/api/v1/alerts?brand_id=brand_saffron", "/api/v1/brands"}) {
        const auto result = http->Get(path, session);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).isObject()) << path;
    }

    // Applying a change answers to POST only; a GET of the same path is unknown, not merely
    // refused.
    EXPECT_EQ(status("POST", "/api/v1/connect/changes/chg_9f3a1c7e5b2d4a60/apply", session), 200);
    EXPECT_EQ(status("GET", "/api/v1/connect/changes/chg_9f3a1c7e5b2d4a60/apply", session), 404);
    EXPECT_EQ(status("GET", "/api/v1/no/such/path", session), 404);
    // Decoded, this is "/api/v1/../../CMakeLists": dots hidden by percent-encoding must not climb
    // out of the fixtures.
    EXPECT_EQ(status("GET", "/api/v1/%2e%2e/%2e%2e/CMakeLists", session), 404);
    // "/api/v1/auth/me" is served, but the same path with a file ending is not: a request names an
    // endpoint, not a file.
    EXPECT_EQ(status("GET", "/api/v1/auth/me.json", session), 404);
}

TEST(FixtureTextTest, FillsDaysTimesEventsAndMonthsRelativeToNowAndLeavesOtherBracesAlone)
{
    // 2024-03-01 00:30:00 UTC: a day back crosses into February of a leap year.
    const auto now = std::chrono::system_clock::from_time_t(1709253000);
    struct Case
    {
        const char *fixture;
        const char *filled;
    };
    // Worked from the fixed moment: 366 days back is 2023-03-01 because 29 February lies between,
    // and 26 months back from March 2024 is January 2022. "-30m" gives 00:00 for a time, counted
    // from 00:30, but 23:30 the day before for an event, counted from midnight. The brand id b"1
    // comes out as b\"1, ready to stand inside a JSON string.
    const Case cases[] = {
        {"{{date:0}}", "2024-03-01"},
        {"{{date:-1}} {{date:+1}} {{date:-366}}", "2024-02-29 2024-03-02 2023-03-01"},
        {"{{time:0m}}", "2024-03-01T00:30:00Z"},
        {"{{time:-30m}}|{{time:-2h}}|{{time:-3d}}", "2024-03-01T00:00:00Z|2024-02-29T22:30:00Z|2024-02-27T00:30:00Z"},
        // Events count from the start of the day, so they stay put while it lasts.
        {"{{event:0m}}|{{event:-30m}}|{{event:-26h}}|{{event:-4d}}",
         "2024-03-01T00:00:00Z|2024-02-29T23:30:00Z|2024-02-28T22:00:00Z|2024-02-26T00:00:00Z"},
        {"{{month:0}}, {{month:-3}}, {{month:+10}}, {{month:-26}}",
         "March 2024, December 2023, January 2025, January 2022"},
        {R"({"id": "{{brand_id}}"})", R"({"id": "b\"1"})"},
        // Not placeholders: kept as written, and what follows them is still filled.
        {"{{date:}} {{date:-1d}} {{time:-2}} {{time:2w}} {{time:h}} {{Date:0}} {{date:1234567}} {{month:1m}} "
         "{{event:}}",
         "{{date:}} {{date:-1d}} {{time:-2}} {{time:2w}} {{time:h}} {{Date:0}} {{date:1234567}} {{month:1m}} "
         "{{event:}}"},
        {"{{{{date:0}} {{ date:0 }} {{date:0", "{{2024-03-01 {{ date:0 }} {{date:0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FixtureText::filled(c.fixture, "b\"1", now), c.filled) << c.fixture;
}

TEST_F(StandInServiceTest, SwitchesForSessionsRenewalRedirectsAndAnswers)
{
    const httplib::Headers session = signIn();

    // Every backend path now refuses the session, although its cookie stays the same. Only a
    // renewal sent with that cookie lifts this; the one without a cookie is refused and changes
    // nothing.
    service->requireRenewal();
    EXPECT_EQ(status("GET", "/api/v1/auth/me", session), 401);
    EXPECT_EQ(status("GET", "/api/v1/brands", session), 401);
    EXPECT_EQ(status("POST", "/api/v1/auth/refresh", noHeaders), 401);
    EXPECT_EQ(status("POST", "/api/v1/auth/refresh", session), 200);
    EXPECT_EQ(status("GET", "/api/v1/auth/me", session), 200);

    // A renewal the service refuses renews nothing.
    service->answer("POST", "/api/v1/auth/refresh", 500, R"({"detail":"down"})");
    // Set after the 500 answer is in place, so the renewal that follows meets the failure. The
    // session then still needs renewing, which the 401 shows.
    service->requireRenewal();
    EXPECT_EQ(status("POST", "/api/v1/auth/refresh", session), 500);
    EXPECT_EQ(status("GET", "/api/v1/auth/me", session), 401);
    // Removes the set answer and the need for a renewal together, but keeps the session: the old
    // cookie works at once.
    service->reset();
    EXPECT_EQ(status("GET", "/api/v1/auth/me", session), 200);

    service->answer("GET", "/api/v1/auth/me", 503, R"({"detail":"maintenance"})");
    const auto given = http->Get("/api/v1/auth/me", session);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->status, 503);
    EXPECT_EQ(given->body, R"({"detail":"maintenance"})");
    // The session is checked before a set answer is used, so a client without a cookie gets 401
    // and not the 503.
    EXPECT_EQ(status("GET", "/api/v1/auth/me", noHeaders), 401);

    service->redirect("/api/v1/brands", "/login?callbackUrl=%2Fdashboard");
    const auto redirected = http->Get("/api/v1/brands", session);
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->status, 302);
    EXPECT_EQ(redirected->get_header_value("Location"), "/login?callbackUrl=/dashboard"); // decoded by httplib

    service->dropSessions();
    // The reset does not bring dropped sessions back. It does clear the 503 set above, which would
    // otherwise answer the newly opened session at the end.
    service->reset();
    EXPECT_EQ(status("GET", "/api/v1/auth/me", session), 401);
    EXPECT_EQ(status("POST", "/api/v1/auth/refresh", session), 401);
    // openSession gives just the cookie's value, so the name is put in front here. This opens a
    // session without going through the login form.
    const httplib::Headers opened = {
        {"Cookie", std::string(StandInService::sessionCookie) + "=" + service->openSession()}};
    EXPECT_EQ(status("GET", "/api/v1/auth/me", opened), 200);
}

TEST_F(StandInServiceTest, DelayedAnswerOutlastsAShortClientTimeout)
{
    const httplib::Headers session = signIn();
    // The delay is set for the bare path and holds the request below, which also has a query.
    service->delay("/api/v1/goals", std::chrono::seconds(30));
    // Zero seconds and 300,000 microseconds: the client gives up after 0.3 s, far short of the 30
    // s delay, so Get gives an empty result.
    http->set_read_timeout(0, 300'000);
    EXPECT_FALSE(http->Get("/api/v1/goals?brand_id=brand_saffron", session));
    // Stopping cuts the held answer short instead of waiting it out.
    service->stop();
}

TEST_F(StandInServiceTest, AHeldAnswerGoesOutWhenReleased)
{
    const httplib::Headers session = signIn();
    service->delay("/api/v1/goals", std::chrono::hours(1));
    const std::string goals = "/api/v1/goals?brand_id=brand_saffron";
    // The held request needs its own thread, as Get blocks until the answer comes. This thread
    // leaves the shared client alone until held.get() has returned.
    auto held = std::async(std::launch::async, [&] { return status("GET", goals, session); });
    // The login is the first request in the log and the held one the second, so a size of 2 means
    // it has arrived, before any answer went out. The second condition ends the loop if the
    // request finishes early, and its 1 ms wait keeps the loop from spinning.
    while (service->requests().size() < 2
           && held.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout) {
    }
    // Still no answer 50 ms after arrival, so it is really being held. If this fails the future is
    // already finished, and leaving the test does not block in its destructor for an hour.
    ASSERT_EQ(held.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    service->release("/api/v1/goals");
    EXPECT_EQ(held.get(), 200);
    // The delay is over for later requests too.
    EXPECT_EQ(status("GET", goals, session), 200);
}

TEST_F(StandInServiceTest, RecordsRequestsWithoutCookiesOrPasswords)
{
    const httplib::Headers session = signIn();
    httplib::Headers write = session;
    write.emplace("X-Requested-With", "KivoAdsDesktop");
    const auto preview = http->Post("/api/v1/connect/changes", write, R"({"action":"PAUSE"})", "application/json");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->status, 200);
    EXPECT_EQ(textAt(preview->body, {"data", "id"}), "chg_9f3a1c7e5b2d4a60");
    ASSERT_TRUE(http->Get("/api/v1/alerts?brand_id=brand_saffron&days=7", session));

    const auto requests = service->requests();
    // The login made by signIn is recorded as well, so the preview is entry 1 and the alerts are
    // entry 2.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/login");
    // The login form went out with a password in it, so its body is kept empty, while the JSON
    // body of the write below is kept as sent.
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/api/v1/connect/changes");
    // Sent as "X-Requested-With" and found in lowercase: the lookup ignores case, as header names
    // do.
    EXPECT_EQ(requests[1].header("x-requested-with"), "KivoAdsDesktop");
    EXPECT_EQ(requests[1].header("content-type"), "application/json");
    EXPECT_EQ(requests[1].body, R"({"action":"PAUSE"})");
    // With the cookie left out of the record, this flag is what still tells that the request came
    // with a session.
    EXPECT_TRUE(requests[1].signedIn);
    EXPECT_EQ(requests[2].query, "brand_id=brand_saffron&days=7");
    for (const auto &request : requests) {
        EXPECT_EQ(request.header("Cookie"), std::nullopt);
        EXPECT_EQ(request.header("REMOTE_ADDR"), std::nullopt);
    }

    service->clearRequests();
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(StandInServiceTest, AnswersCarryTheServerClock)
{
    const auto result = http->Get("/api/v1/health");
    ASSERT_TRUE(result);
    // Checks the form of the date, such as "Fri, 01 Mar 2024 00:30:00 GMT", and not how close it
    // is to the present.
    EXPECT_TRUE(std::regex_match(result->get_header_value("Date"),
                                 std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                                            "[0-9]{2}:[0-9]{2}:[0-9]{2} GMT")))
        << result->get_header_value("Date");
}

TEST_F(StandInServiceTest, ControlPortSetsTheSameSwitches)
{
    // Works on the fixture's own service, so a switch set over the control port shows at once in
    // the HTTPS answers. As a local it is destroyed before the service it refers to.
    StandInControl control(*service);
    ASSERT_TRUE(control.start()) << control.error();
    httplib::Client controller("127.0.0.1", control.port());
    const httplib::Headers session = signIn();

    const auto opened = controller.Post("/open-session", "", "text/plain");
    ASSERT_TRUE(opened);
    EXPECT_EQ(textAt(opened->body, {"name"}), "kivo_session");
    const httplib::Headers openedSession = {{"Cookie", "kivo_session=" + textAt(opened->body, {"value"})}};
    EXPECT_EQ(status("GET", "/api/v1/auth/me", openedSession), 200);

    ASSERT_TRUE(controller.Post("/require-renewal", "", "text/plain"));
    EXPECT_EQ(status("GET", "/api/v1/auth/me", session), 401);
    ASSERT_TRUE(controller.Post("/reset", "", "text/plain"));

    // The target path is percent-encoded because it travels as a query value; the body and status
    // of this request become those of the later answer.
    const auto answered = controller.Post("/answer?method=GET&path=%2Fapi%2Fv1%2Fgoals&status=503",
                                          R"({"detail":"later"})", "application/json");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    const auto goals = http->Get("/api/v1/goals", session);
    ASSERT_TRUE(goals);
    EXPECT_EQ(goals->status, 503);
    EXPECT_EQ(goals->body, R"({"detail":"later"})");

    ASSERT_TRUE(controller.Post("/redirect?path=%2Fapi%2Fv1%2Fbrands&location=%2Flogin", "", "text/plain"));
    EXPECT_EQ(status("GET", "/api/v1/brands", session), 302);

    // A delay that names a path but not how long to wait is refused with 400.
    const auto refused = controller.Post("/delay?path=%2Fapi%2Fv1%2Fgoals", "", "text/plain");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);

    const auto log = controller.Get("/requests");
    ASSERT_TRUE(log);
    const QJsonArray requests = QJsonDocument::fromJson(QByteArray::fromStdString(log->body)).array();
    // The two are the reads of goals and brands. Requests to the control port itself are not in
    // the log.
    ASSERT_EQ(requests.size(), 2); // emptied by the reset
    const QJsonObject goalsRead = requests[0].toObject();
    EXPECT_EQ(goalsRead.value(QLatin1StringView("path")).toString().toStdString(), "/api/v1/goals");
    EXPECT_TRUE(goalsRead.value(QLatin1StringView("signedIn")).toBool());
    // Searches the raw text, so the cookie would be found under whatever key it had slipped in.
    EXPECT_FALSE(log->body.find("kivo_session") != std::string::npos);

    ASSERT_TRUE(controller.Post("/drop-sessions", "", "text/plain"));
    EXPECT_EQ(status("GET", "/api/v1/auth/me", openedSession), 401);
    ASSERT_TRUE(controller.Delete("/requests"));
    EXPECT_TRUE(service->requests().empty());
}

} // namespace

TEST(ServingLoopTest, AServerThatCannotServeEndsTheWaitInsteadOfHangingIt)
{
    // Never bound: its loop ends as soon as it starts, seen running for that moment or not.
    httplib::Server unbound;
    std::thread thread;
    // On true the running thread is the caller's to join. On false nothing joinable may be left
    // behind, because destroying or reassigning a joinable std::thread ends the program, and the
    // same variable is used again below.
    if (kivo::test::serveOn(unbound, thread))
        thread.join();
    EXPECT_FALSE(thread.joinable());

    httplib::Server bound;
    ASSERT_GT(bound.bind_to_any_port("127.0.0.1"), 0);
    ASSERT_TRUE(kivo::test::serveOn(bound, thread));
    EXPECT_TRUE(bound.is_running());
    // Must come before the join: the loop of a bound server runs until it is stopped, and join
    // would wait for it without end.
    bound.stop();
    thread.join();
}
