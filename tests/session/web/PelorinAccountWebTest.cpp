// The account on a real page against the stand-in on https://kivo.localhost (port 443
// of the test's own network namespace): the whole road from sign-in to a backend write.
#include "BuildSettings.h"
#include "session/JSONBody.h"
#include "session/PageFetch.h"
#include "session/PelorinAccount.h"
#include "session/SessionError.h"
#include "session/web/WebAccountPage.h"
#include "support/ManualClock.h"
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
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

template<typename E, typename T>
std::optional<E> failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E &error) {
        return error;
    } catch (...) {
        ADD_FAILURE() << "a failure of another type";
        return std::nullopt;
    }
    ADD_FAILURE() << "no failure";
    return std::nullopt;
}

class PelorinAccountWebTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
    }

    // The account starts loading its bootstrap page at once; on the wall clock unless given one.
    void start(PelorinAccount::SessionTiming timing = {}) { start(std::move(timing), wallClock); }
    void start(PelorinAccount::SessionTiming timing, Clock &time)
    {
        page = new WebAccountPage(profile.get());
        account = std::make_unique<PelorinAccount>(page, std::move(timing), time);
        QObject::connect(account.get(), &PelorinAccount::sessionStateChanged, account.get(),
                         [this] { states.append(account->sessionState()); });
    }

    // A session signed in on an earlier run, kept in the account's browser store.
    void saveSession()
    {
        keepSession(profile.get(), QByteArray::fromStdString(service.openSession()), QUrl(u"https://kivo.localhost"_s),
                    u"kivo.localhost"_s);
    }

    void TearDown() override
    {
        account.reset(); // the page goes before its profile
        profile.reset();
    }

    bool reaches(AccountSessionState state)
    {
        return waitUntil([&] { return account->sessionState() == state; });
    }

    std::size_t requestsTo(const std::string &path) const
    {
        const auto all = service.requests();
        return std::count_if(all.begin(), all.end(),
                             [&](const StandInRequest &request) { return request.path == path; });
    }

    std::optional<StandInRequest> lastRequest(const std::string &path) const
    {
        std::optional<StandInRequest> found;
        for (const auto &request : service.requests()) {
            if (request.path == path)
                found = request;
        }
        return found;
    }

    StandInService service;
    std::unique_ptr<QWebEngineProfile> profile = std::make_unique<QWebEngineProfile>(); // off the record
    WebAccountPage *page = nullptr;
    // Both outlive the account.
    SystemClock wallClock;
    ManualClock clock;
    std::unique_ptr<PelorinAccount> account;
    QList<AccountSessionState> states;
};

} // namespace

TEST_F(PelorinAccountWebTest, SignsInOnTheLoginPageThenReadsAndWrites)
{
    start();
    // No saved session: the server refuses it even after a renewal.
    ASSERT_TRUE(reaches(AccountSessionState::signedOut));
    EXPECT_EQ(page->url(), QUrl(u"https://kivo.localhost/api/v1/health"_s));
    EXPECT_EQ(account->error(), u"Your session has expired. Sign in to Kivo Ads to continue."_s);

    account->prepareAccount();
    ASSERT_TRUE(waitUntil([&] { return account->isDocumentReady(); }));
    EXPECT_EQ(page->url(), QUrl(u"https://kivo.localhost/login?callbackUrl=%2Fdashboard"_s));
    page->webPage()->runJavaScript(u"document.querySelector('input[name=email]').value = 'asha@example.com';"
                                   "document.querySelector('input[name=password]').value = 'secret';"
                                   "document.forms[0].submit();"_s,
                                   QWebEngineScript::MainWorld);

    // The new cookie and the dashboard address restore the account by themselves.
    ASSERT_TRUE(reaches(AccountSessionState::signedIn));
    EXPECT_EQ(page->url(), QUrl(u"https://kivo.localhost/dashboard"_s));
    ASSERT_TRUE(account->user());
    EXPECT_EQ(account->user()->email, u"asha@example.com"_s);
    ASSERT_FALSE(account->brands().isEmpty());
    EXPECT_EQ(account->brands().first().brandID, u"brand_saffron"_s);
    EXPECT_FALSE(account->error());

    // A value with quotes, a closing script tag and item separators reaches the server
    // as it was.
    const QString tricky = u"b\"</script>&days=1+é"_s;
    const QueryItems query{{u"brand_id"_s, tricky}, {u"days"_s, u"7"_s}};
    runTask(account->requests().response(u"/alerts"_s, query));
    const auto read = lastRequest("/api/v1/alerts");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->query, PageFetch::queryText(query).toStdString());
    const QUrlQuery sent(QString::fromStdString(read->query));
    EXPECT_EQ(sent.queryItemValue(u"brand_id"_s, QUrl::FullyDecoded), tricky);
    EXPECT_EQ(sent.queryItemValue(u"days"_s, QUrl::FullyDecoded), u"7"_s);
    EXPECT_TRUE(read->signedIn);

    const QByteArray body = JSONBody::make({{u"ids"_s, QJsonArray{tricky}}, {u"all"_s, false}});
    runTask(account->requests().send(u"/alerts/read"_s, {{u"brand_id"_s, u"brand_saffron"_s}}, body));
    const auto write = lastRequest("/api/v1/alerts/read");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->method, "POST");
    EXPECT_EQ(QByteArray::fromStdString(write->body), body);
    EXPECT_EQ(write->query, "brand_id=brand_saffron");
}

TEST_F(PelorinAccountWebTest, ComesBackAfterARenewalAndAfterTheProcessEnds)
{
    start();
    ASSERT_TRUE(reaches(AccountSessionState::signedOut));
    account->prepareAccount();
    ASSERT_TRUE(waitUntil([&] { return account->isDocumentReady(); }));
    page->webPage()->runJavaScript(u"document.querySelector('input[name=email]').value = 'asha@example.com';"
                                   "document.querySelector('input[name=password]').value = 'secret';"
                                   "document.forms[0].submit();"_s,
                                   QWebEngineScript::MainWorld);
    ASSERT_TRUE(reaches(AccountSessionState::signedIn));

    // An expired session is renewed once for the restore, which then succeeds.
    service.requireRenewal();
    service.clearRequests();
    runTask(account->restore());
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_TRUE(lastRequest("/api/v1/auth/refresh"));

    // The web process ends: unavailable, at once restoring, and signed in again.
    states.clear();
    ASSERT_TRUE(waitUntil([&] { return page->webPage()->renderProcessPid() > 0; }));
    ::kill(static_cast<pid_t>(page->webPage()->renderProcessPid()), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return states.size() >= 3; }));
    EXPECT_EQ(states.mid(0, 3),
              (QList<AccountSessionState>{AccountSessionState::unavailable, AccountSessionState::restoring,
                                          AccountSessionState::signedIn}));
    EXPECT_EQ(page->url(), QUrl(u"https://kivo.localhost/api/v1/health"_s));
}

TEST_F(PelorinAccountWebTest, ASavedSessionRestoresAndCarriesReadsAndWrites)
{
    saveSession();
    start();
    ASSERT_TRUE(reaches(AccountSessionState::signedIn));
    ASSERT_TRUE(account->user());
    EXPECT_EQ(account->user()->email, u"asha@example.com"_s);
    ASSERT_FALSE(account->brands().isEmpty());
    EXPECT_EQ(account->brands().first().brandID, u"brand_saffron"_s);
    EXPECT_FALSE(account->error());

    // The answer's Date header is the server's clock.
    const APIResponse me = runTask(account->requests().response(u"/auth/me"_s, {}));
    ASSERT_TRUE(me.serverTime);
    EXPECT_LT(std::abs(me.serverTime->secsTo(QDateTime::currentDateTimeUtc())), 60);

    // Reads that all meet an expired session at once share one renewal, then all pass.
    service.requireRenewal();
    service.clearRequests();
    const QStringList paths{u"/auth/me"_s, u"/brands"_s, u"/goals"_s, u"/auth/me"_s, u"/brands"_s};
    std::vector<QCoro::Task<APIResponse>> reads;
    for (const QString &path : paths)
        reads.push_back(account->requests().response(path, {}));
    for (auto &read : reads)
        EXPECT_FALSE(runTask(std::move(read)).data.isEmpty());
    EXPECT_EQ(requestsTo("/api/v1/auth/refresh"), 1u);
    // Each read reached the server; one that arrives after the renewal passes at once.
    EXPECT_GE(requestsTo("/api/v1/brands"), 2u);

    // An ad change carries the marker the service expects.
    service.answer("POST", "/api/v1/connect/changes", 200, R"({"data":{}})");
    const QByteArray change = JSONBody::make({{u"action"_s, u"BUDGET"_s}});
    runTask(account->requests().send(u"/connect/changes"_s, {}, change));
    const auto write = lastRequest("/api/v1/connect/changes");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->header("X-Requested-With"), std::string(build::changeMarker));
    EXPECT_EQ(write->header("Content-Type"), "application/json");
    EXPECT_EQ(QByteArray::fromStdString(write->body), change);

    // A backend answer that redirects is never followed: the read fails with the page's
    // error, the write is unconfirmed.
    service.redirect("/api/v1/alerts", "/api/v1/elsewhere");
    service.redirect("/api/v1/alerts/read", "/api/v1/elsewhere", 307);
    EXPECT_TRUE(failureOf<PageScriptError>(account->requests().response(u"/alerts"_s, {})));
    const auto redirectedWrite = failureOf<SessionError>(
        account->requests().send(u"/alerts/read"_s, {{u"brand_id"_s, u"brand_saffron"_s}}, QByteArrayLiteral("{}")));
    EXPECT_EQ(redirectedWrite, SessionError::unconfirmed());
    EXPECT_EQ(requestsTo("/api/v1/alerts"), 1u);
    EXPECT_EQ(requestsTo("/api/v1/alerts/read"), 1u);
    EXPECT_EQ(requestsTo("/api/v1/elsewhere"), 0u);
}

TEST_F(PelorinAccountWebTest, RequestsWaitForAReadyPageOnTheOrigin)
{
    saveSession();
    start();
    // The bootstrap page is still loading.
    const QueryItems brand{{u"brand_id"_s, u"brand_saffron"_s}};
    EXPECT_EQ(failureOf<SessionError>(account->requests().response(u"/alerts"_s, {})), SessionError::notReady());
    EXPECT_EQ(failureOf<SessionError>(account->requests().send(u"/alerts/read"_s, brand, QByteArrayLiteral("{}"))),
              SessionError::notReady());
    ASSERT_TRUE(reaches(AccountSessionState::signedIn));

    // The page went off the origin (a link followed in the account sheet): nothing is
    // sent from there.
    bool finished = false;
    QObject::connect(page, &AccountPage::loadFinished, page, [&] { finished = true; });
    page->load(QUrl(u"https://elsewhere.localhost/"_s));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(failureOf<SessionError>(account->requests().response(u"/alerts"_s, {})), SessionError::notReady());
    EXPECT_EQ(failureOf<SessionError>(account->requests().send(u"/alerts/read"_s, brand, QByteArrayLiteral("{}"))),
              SessionError::notReady());

    EXPECT_EQ(requestsTo("/api/v1/alerts"), 0u);
    EXPECT_EQ(requestsTo("/api/v1/alerts/read"), 0u);
}

TEST_F(PelorinAccountWebTest, AnswersSlowerThanTheirLimitAreAbandoned)
{
    saveSession();
    service.delay("/api/v1/auth/me", 1h); // held until released
    start({.load = 20s, .read = 300ms, .retries = {}}, clock);

    // The restore waits for its read up to the account's read limit, and no longer.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/api/v1/auth/me") == 1; }));
    clock.advance(299ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::restoring);
    clock.advance(1ms);
    ASSERT_TRUE(reaches(AccountSessionState::unavailable));
    EXPECT_EQ(account->error(), URLError(URLError::Code::timedOut).description());

    // Its late answer carries it no further. A read sent after the release comes back
    // after that answer.
    service.release("/api/v1/auth/me");
    runTask(account->requests().response(u"/auth/me"_s, {}));
    EXPECT_EQ(requestsTo("/api/v1/auth/me"), 2u);
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_FALSE(account->user());
    EXPECT_EQ(requestsTo("/api/v1/brands"), 0u);

    // The page aborts a write at the write's own limit while its answer is held.
    service.delay("/api/v1/alerts/read", 1h);
    const WriteRequest slow{u"/alerts/read"_s, {{u"brand_id"_s, u"brand_saffron"_s}}, QByteArrayLiteral("{}"), {}, 1};
    EXPECT_EQ(failureOf<SessionError>(account->requests().post(slow)), SessionError::unconfirmed());
    EXPECT_EQ(requestsTo("/api/v1/alerts/read"), 1u);
}

TEST_F(PelorinAccountWebTest, AHiddenPageSentOffTheOriginComesBackByItself)
{
    saveSession();
    start({}, clock);
    ASSERT_TRUE(reaches(AccountSessionState::signedIn));
    const QUrl health(u"https://kivo.localhost/api/v1/health"_s);
    const auto sendAway = [&] {
        page->webPage()->runJavaScript(u"location.href = 'https://elsewhere.localhost/';"_s,
                                       QWebEngineScript::MainWorld);
        return waitUntil([&] { return page->url().host() == u"elsewhere.localhost"_s; });
    };
    // The service's page back and ready, and the account restored on it.
    const auto back = [&] {
        service.clearRequests();
        if (!waitUntil([&] { return account->isDocumentReady(); }))
            return false;
        clock.advance(250ms);
        return page->url() == health && waitUntil([&] {
                   return requestsTo("/api/v1/brands") == 1 && account->sessionState() == AccountSessionState::signedIn;
               });
    };

    // Out of sight, nobody else would bring it back: the account does, after the first
    // wait of its retries, without an activation or the sheet.
    EXPECT_FALSE(page->isShown());
    ASSERT_TRUE(sendAway());
    EXPECT_FALSE(account->isDocumentReady());
    clock.advance(2999ms);
    EXPECT_EQ(page->url().host(), u"elsewhere.localhost"_s);
    clock.advance(1ms);
    ASSERT_TRUE(back());
    EXPECT_NO_THROW(runTask(account->requests().response(u"/auth/me"_s, {})));

    // Shown in a view, the page is the user's until the view lets it go.
    auto *view = new QWebEngineView;
    view->setPage(page->webPage());
    view->show();
    ASSERT_TRUE(waitUntil([&] { return page->isShown(); }));
    ASSERT_TRUE(sendAway());
    clock.advance(60s);
    EXPECT_EQ(page->url().host(), u"elsewhere.localhost"_s);
    view->setPage(nullptr);
    delete view;
    ASSERT_TRUE(waitUntil([&] { return !page->isShown(); }));
    clock.advance(3s);
    EXPECT_TRUE(back());
}
