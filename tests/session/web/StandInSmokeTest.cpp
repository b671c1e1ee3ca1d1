// The end-to-end harness itself: a real page on an off-the-record profile talks to the
// stand-in on https://kivo.localhost (port 443 of the test's own network namespace).
#include "StandInService.h"
#include "StandInSession.h"
#include "support/WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using kivo::test::waitUntil;

using kivo::test::keepSession;
using kivo::test::StandInService;

namespace {

// There is no trailing slash, because the tests append paths that start with one.
const QString origin = u"https://kivo.localhost"_s;

// QJsonDocument takes an array or an object at its top level, so the text goes in as the only item
// of an array and the brackets are cut off again. The quotes stay: a"b becomes ["a\"b"] and then
// "a\"b", ready to stand in a script as a string literal.
QString jsonLiteral(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// An HTTP answer fills status and body, and a rejected fetch fills error. If nothing came back in
// time, the status is 0 and both texts are empty.
struct FetchResult
{
    int status = 0;
    QString body;
    QString error;
};

class StandInSmokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        // After a skip this line is not reached and page stays null, which TearDown can still
        // reset.
        page = std::make_unique<QWebEnginePage>(&profile);
        QObject::connect(page.get(), &QWebEnginePage::loadingChanged, page.get(),
                         [this](const QWebEngineLoadingInfo &info) {
                             // Only the end of a load is recorded, so a value in finished means
                             // that some load is over. Its address is stored along with it, since
                             // waitFinishedAt needs both from the same load.
                             if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                                 return;
                             finished = info.status();
                             finishedURL = info.url();
                         });
    }

    // The page has to go before the profile it was made on. It also goes while finished and
    // finishedURL still exist: they are declared after it, so plain member destruction would
    // remove them first, and the load handler writes to them.
    void TearDown() override { page.reset(); }

    // Loads the address and waits until a load ends; true when it succeeded there.
    bool load(const QUrl &url)
    {
        // Without this, the end of an earlier load at the same path would satisfy the wait at
        // once.
        finished.reset();
        page->load(url);
        return waitFinishedAt(url.path());
    }

    // Compares the path alone, so /login?callbackUrl=%2Fdashboard is awaited as /login. A load
    // that fails at that path ends the wait too, but gives false.
    bool waitFinishedAt(const QString &path)
    {
        const bool ended = waitUntil([this, &path] { return finished && finishedURL.path() == path; });
        return ended && finished == QWebEngineLoadingInfo::LoadSucceededStatus;
    }

    QVariant evaluate(const QString &script)
    {
        // The callback may outlive a timed-out wait, so it holds its own state.
        auto answer = std::make_shared<std::optional<QVariant>>();
        page->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
        waitUntil([&answer] { return answer->has_value(); });
        // A script that yields nothing and a wait that timed out both give an invalid QVariant, so
        // callers can't tell them apart.
        return answer->value_or(QVariant());
    }

    // fetch() in the page, as the client's bridge does it; polled, since runJavaScript
    // does not wait for promises.
    FetchResult fetch(const QString &path)
    {
        // The variable is set to null first, so that the polling below can't pick up the result of
        // an earlier fetch. An HTTP error such as 401 still arrives as a status. Only a rejected
        // promise, which redirect: 'error' also causes for a redirect, ends up as an error.
        evaluate(u"window.kivoFetch = null;"
                 "fetch(%1, {credentials: 'include', cache: 'no-store', redirect: 'error'})"
                 ".then(r => r.text().then(t => { window.kivoFetch = {status: r.status, body: t}; }))"
                 ".catch(e => { window.kivoFetch = {error: String(e)}; });"_s.arg(jsonLiteral(path)));
        QVariantMap result;
        waitUntil([this, &result] {
            // While the variable is null, the conversion gives an empty map and the polling goes
            // on.
            result = evaluate(u"window.kivoFetch"_s).toMap();
            return !result.isEmpty();
        });
        return {result.value(u"status"_s).toInt(), result.value(u"body"_s).toString(),
                result.value(u"error"_s).toString()};
    }

    StandInService service;
    QWebEngineProfile profile; // off the record
    std::unique_ptr<QWebEnginePage> page;
    std::optional<QWebEngineLoadingInfo::LoadStatus> finished;
    QUrl finishedURL;
};

TEST_F(StandInSmokeTest, SignsInThroughTheLoginPageAndReadsTheBackend)
{
    std::vector<QNetworkCookie> cookies;
    // Connected before the first load, so that the count below covers every cookie of the test.
    QObject::connect(profile.cookieStore(), &QWebEngineCookieStore::cookieAdded, page.get(),
                     [&cookies](const QNetworkCookie &cookie) { cookies.push_back(cookie); });

    ASSERT_TRUE(load(QUrl(origin + u"/api/v1/health"_s)));
    const FetchResult signedOut = fetch(u"/api/v1/auth/me"_s);
    EXPECT_EQ(signedOut.status, 401) << signedOut.error.toStdString();

    ASSERT_TRUE(load(QUrl(origin + u"/login?callbackUrl=%2Fdashboard"_s)));
    evaluate(u"document.querySelector('input[name=email]').value = 'asha@example.com';"
             "document.querySelector('input[name=password]').value = 'secret';"
             "document.forms[0].submit();"_s);
    // No reset is needed here: finished still holds the end of the login page's load, whose path
    // is not /dashboard.
    ASSERT_TRUE(waitFinishedAt(u"/dashboard"_s));
    EXPECT_EQ(page->url(), QUrl(origin + u"/dashboard"_s));

    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name(),
              QByteArray(StandInService::sessionCookie.data(), StandInService::sessionCookie.size()));
    EXPECT_TRUE(cookies[0].isHttpOnly());
    EXPECT_TRUE(cookies[0].isSecure());
    // SameSite is checked on the header (StandInServiceTest): Qt 6.4 does not pass it on here.

    const FetchResult me = fetch(u"/api/v1/auth/me"_s);
    EXPECT_EQ(me.status, 200) << me.error.toStdString();
    EXPECT_TRUE(me.body.contains(u"asha@example.com"_s));

    const auto requests = service.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/api/v1/auth/me");
    EXPECT_TRUE(requests.back().signedIn);
    EXPECT_EQ(requests.back().header("Host"), "kivo.localhost");
}

TEST_F(StandInSmokeTest, ASessionOpenedByTheTestSignsThePageIn)
{
    // The cookie must be in the store before the load, as no login page is visited in this test.
    keepSession(&profile, QByteArray::fromStdString(service.openSession()), QUrl(origin), u"kivo.localhost"_s);

    ASSERT_TRUE(load(QUrl(origin + u"/api/v1/health"_s)));
    EXPECT_EQ(fetch(u"/api/v1/brands"_s).status, 200);

    // The page is not reloaded, so the same document goes from 200 to 401 purely by what the
    // server remembers.
    service.dropSessions();
    EXPECT_EQ(fetch(u"/api/v1/brands"_s).status, 401);
}

} // namespace
