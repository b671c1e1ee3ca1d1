// The account on a real page against the stand-in on https://kivo.localhost (port 443
// of the test's own network namespace): the whole road from sign-in to a backend write.
#include "session/JSONBody.h"
#include "session/NativePelorinAccount.h"
#include "session/PageFetch.h"
#include "session/web/WebAccountPage.h"
#include "support/RunTask.h"

#include "StandInService.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <gtest/gtest.h>

#include <csignal>

using namespace kivo;
using namespace kivo::test;

namespace {

// Runs the event loop of this thread while it waits, because the page and the account make
// progress there; a plain sleep would stop them. The condition is read once more at the end, so
// one that came true in the last round still counts.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

class NativePelorinAccountWebTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp passes over the test body, but TearDown still runs, with account null;
        // resetting an empty pointer is harmless.
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        page = new WebAccountPage(profile.get());
        account = std::make_unique<NativePelorinAccount>(page, NativePelorinAccount::SessionTiming{});
        // Keeps each state the account signals from now on, in order, so that a test can check the
        // steps on the way and not just where they ended. With the account as context, the
        // connection ends with it.
        QObject::connect(account.get(), &NativePelorinAccount::sessionStateChanged, account.get(),
                         [this] { states.append(account->sessionState()); });
    }

    void TearDown() override
    {
        account.reset(); // the page goes before its profile
        profile.reset();
    }

    // True at once if the account is already in that state, so it proves no change by itself.
    bool reaches(AccountSessionState state) { return waitUntil([&] { return account->sessionState() == state; }); }

    // Gives the newest request for exactly this path, without its query, or nothing when there was
    // none. The whole log is walked, so a later match replaces an earlier one.
    std::optional<StandInRequest> lastRequest(const std::string &path) const
    {
        std::optional<StandInRequest> found;
        for (const auto &request : service.requests()) {
            if (request.path == path)
                found = request;
        }
        return found;
    }

    // Declared first and so destroyed last: the service is still there while the account and the
    // profile are taken down.
    StandInService service;
    std::unique_ptr<QWebEngineProfile> profile = std::make_unique<QWebEngineProfile>(); // off the record
    // Not owned here: it goes with the account, so it must not be used after account.reset().
    WebAccountPage *page = nullptr;
    std::unique_ptr<NativePelorinAccount> account;
    QList<AccountSessionState> states;
};

} // namespace

TEST_F(NativePelorinAccountWebTest, SignsInOnTheLoginPageThenReadsAndWrites)
{
    // No saved session: the server refuses it even after a renewal.
    ASSERT_TRUE(reaches(AccountSessionState::signedOut));
    // A refused restore leaves the page at this address; the login page is opened only by
    // prepareAccount below.
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("https://kivo.localhost/api/v1/health")));
    EXPECT_EQ(account->error(), QStringLiteral("Your session has expired. Sign in to Kivo Ads to continue."));

    account->prepareAccount();
    // The script below needs the form, so it has to wait until the document is ready.
    ASSERT_TRUE(waitUntil([&] { return account->isDocumentReady(); }));
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("https://kivo.localhost/login?callbackUrl=%2Fdashboard")));
    page->webPage()->runJavaScript(QStringLiteral("document.querySelector('input[name=email]').value = 'asha@example.com';"
                                                  "document.querySelector('input[name=password]').value = 'secret';"
                                                  "document.forms[0].submit();"),
                                   QWebEngineScript::MainWorld);

    // The new cookie and the dashboard address restore the account by themselves.
    ASSERT_TRUE(reaches(AccountSessionState::signedIn));
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("https://kivo.localhost/dashboard")));
    ASSERT_TRUE(account->user());
    EXPECT_EQ(account->user()->email, QStringLiteral("asha@example.com"));
    ASSERT_FALSE(account->brands().isEmpty());
    EXPECT_EQ(account->brands().first().brandId, QStringLiteral("brand_saffron"));
    EXPECT_FALSE(account->error());

    // A value with quotes, a closing script tag and item separators reaches the server
    // as it was.
    const QString tricky = QStringLiteral("b\"</script>&days=1+é");
    // Left unescaped, the "&days=1" inside the value would arrive as an item of its own, ahead of
    // the real days=7.
    const QueryItems query{{QStringLiteral("brand_id"), tricky}, {QStringLiteral("days"), QStringLiteral("7")}};
    runTask(account->response(QStringLiteral("/alerts"), query));
    const auto read = lastRequest("/api/v1/alerts");
    ASSERT_TRUE(read);
    // Compared twice: as raw text with what PageFetch builds, then decoded by QUrlQuery, so a
    // mistake in PageFetch can't hide by being on both sides.
    EXPECT_EQ(read->query, PageFetch::queryText(query).toStdString());
    const QUrlQuery sent(QString::fromStdString(read->query));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("brand_id"), QUrl::FullyDecoded), tricky);
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("days"), QUrl::FullyDecoded), QStringLiteral("7"));
    EXPECT_TRUE(read->signedIn);

    const QByteArray body = JSONBody::make({{QStringLiteral("ids"), QJsonArray{tricky}}, {QStringLiteral("all"), false}});
    runTask(account->send(QStringLiteral("/alerts/read"), {{QStringLiteral("brand_id"), QStringLiteral("brand_saffron")}},
                          body));
    const auto write = lastRequest("/api/v1/alerts/read");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->method, "POST");
    // The body is compared byte for byte, so quotes, the script tag and the é must pass through
    // the page unchanged.
    EXPECT_EQ(QByteArray::fromStdString(write->body), body);
    EXPECT_EQ(write->query, "brand_id=brand_saffron");
}

TEST_F(NativePelorinAccountWebTest, ComesBackAfterARenewalAndAfterTheProcessEnds)
{
    ASSERT_TRUE(reaches(AccountSessionState::signedOut));
    account->prepareAccount();
    ASSERT_TRUE(waitUntil([&] { return account->isDocumentReady(); }));
    page->webPage()->runJavaScript(QStringLiteral("document.querySelector('input[name=email]').value = 'asha@example.com';"
                                                  "document.querySelector('input[name=password]').value = 'secret';"
                                                  "document.forms[0].submit();"),
                                   QWebEngineScript::MainWorld);
    ASSERT_TRUE(reaches(AccountSessionState::signedIn));

    // An expired session is renewed once for the restore, which then succeeds.
    service.requireRenewal();
    // Empties the log so that the renewal found below can only come from this restore, not from
    // the sign-in before it.
    service.clearRequests();
    runTask(account->restore());
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_TRUE(lastRequest("/api/v1/auth/refresh"));

    // The web process ends: unavailable, at once restoring, and signed in again.
    states.clear();
    // The pid is 0 while there is no web process, and kill with 0 would signal the test's whole
    // process group.
    ASSERT_TRUE(waitUntil([&] { return page->webPage()->renderProcessPid() > 0; }));
    ::kill(static_cast<pid_t>(page->webPage()->renderProcessPid()), SIGKILL);
    // Counts the recorded states instead of calling reaches(signedIn), which would be true
    // straight away, before the account had noticed that the process was gone.
    ASSERT_TRUE(waitUntil([&] { return states.size() >= 3; }));
    EXPECT_EQ(states.mid(0, 3), (QList<AccountSessionState>{AccountSessionState::unavailable,
                                                           AccountSessionState::restoring,
                                                           AccountSessionState::signedIn}));
    // The page had been at the dashboard after signing in; coming back goes through the health
    // address and needs no login form.
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("https://kivo.localhost/api/v1/health")));
}
