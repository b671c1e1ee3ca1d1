#include "session/PelorinAccount.h"
#include "session/SessionError.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

const QUrl bootstrap(u"https://kivo.localhost/api/v1/health"_s);
const QUrl loginPage(u"https://kivo.localhost/login?callbackUrl=%2Fdashboard"_s);
const QUrl dashboard(u"https://kivo.localhost/dashboard"_s);
const QByteArray userBody = R"({"id":"u1","name":"Ana","email":"ana@example.com"})";
const QByteArray brandsBody = R"({"data":[
    {"brand_id":"b1","name":"One","status":"active"},
    {"brand_id":"b2","name":"Two"},
    {"brand_id":"b3","name":"Three","status":"paused"},
    {"brand_id":"b4","name":"Four","status":"Active"}]})";

struct Answer
{
    int status = 200;
    QByteArray body;
};

// A pending read of `path`, left open by the backend below.
std::shared_ptr<FakeAccountPage::Call> pendingCall(const FakeAccountPage &page, const QString &path)
{
    for (const auto &call : page.pending()) {
        if (call->path() == path)
            return call;
    }
    return nullptr;
}

class PelorinAccountTest : public ::testing::Test
{
protected:
    PelorinAccountTest()
    {
        answers.insert(u"/auth/me"_s, {200, userBody});
        answers.insert(u"/brands"_s, {200, brandsBody});
        page->responder = [this](const FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
            requests.append(call.path());
            if (!answers.contains(call.path()))
                return std::nullopt;
            const Answer answer = answers.value(call.path());
            return fetchResult(answer.status, answer.body);
        };
        account = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
    }

    // The bootstrap page finishes and the debounced restore runs.
    void finishAndRestore()
    {
        page->finishLoad();
        clock.advance(250ms);
    }

    int count(const QString &path) const { return static_cast<int>(requests.count(path)); }

    ManualClock clock;
    FakeAccountPage *page = new FakeAccountPage;
    QMap<QString, Answer> answers;
    QStringList requests;
    std::unique_ptr<PelorinAccount> account;
};

} // namespace

TEST_F(PelorinAccountTest, TheApplicationsTimingsAreTheDefaults)
{
    using std::chrono::seconds;
    const PelorinAccount::SessionTiming &timing = account->timing();
    EXPECT_EQ(timing.load, seconds(20));
    EXPECT_EQ(timing.read, seconds(25));
    EXPECT_EQ(timing.retries, (QList<std::chrono::milliseconds>{seconds(3), seconds(10), seconds(30), seconds(60)}));
    EXPECT_EQ(account->page(), page);
    // It starts loading its bootstrap page at once.
    ASSERT_EQ(page->loads.size(), 1);
    EXPECT_EQ(page->loads.first().path(), u"/api/v1/health"_s);
}

TEST_F(PelorinAccountTest, StartsOnTheBootstrapPageAndSignsIn)
{
    EXPECT_EQ(page->loads, QList<QUrl>{bootstrap});
    EXPECT_EQ(account->sessionState(), AccountSessionState::restoring);
    EXPECT_EQ(AccountStatus::title(account->sessionState()), u"Restoring session"_s);

    // Nothing runs in the page before it has loaded.
    EXPECT_THROW(runTask(account->requests().response(u"/alerts"_s, {})), SessionError);
    EXPECT_TRUE(page->calls.isEmpty());

    // The launch's first restore waits for nothing.
    page->finishLoad();
    EXPECT_EQ(requests, (QStringList{u"/auth/me"_s, u"/brands"_s}));
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_EQ(AccountStatus::title(account->sessionState()), u"Connected"_s);
    ASSERT_TRUE(account->user());
    EXPECT_EQ(account->user()->email, u"ana@example.com"_s);
    // Only businesses without a status or exactly "active" are listed, in answer order.
    ASSERT_EQ(account->brands().size(), 2);
    EXPECT_EQ(account->brands().at(0).brandID, u"b1"_s);
    EXPECT_EQ(account->brands().at(1).brandID, u"b2"_s);
    EXPECT_FALSE(account->error());
}

TEST_F(PelorinAccountTest, FindsTheUserInEveryWrapping)
{
    const QByteArray user = userBody;
    const QByteArray wrappings[] = {
        user,
        "{\"user\":" + user + "}",
        "{\"data\":" + user + "}",
        "{\"data\":{\"user\":" + user + "}}",
    };
    page->finishLoad();
    for (const QByteArray &body : wrappings) {
        answers[u"/auth/me"_s].body = body;
        runTask(account->restore());
        EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn) << body.constData();
        ASSERT_TRUE(account->user());
        EXPECT_EQ(account->user()->id, u"u1"_s);
    }

    answers[u"/auth/me"_s].body = "[" + user + "]";
    runTask(account->restore());
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_TRUE(account->user()); // what was known stays
}

TEST_F(PelorinAccountTest, TheSameUserKeepsTheBusinessesUntilTheNewListArrives)
{
    finishAndRestore();
    ASSERT_EQ(account->brands().size(), 2);
    answers.remove(u"/brands"_s); // left pending

    account->restore();
    EXPECT_EQ(account->brands().size(), 2);
    pendingCall(*page, u"/brands"_s)->result.resolve(fetchResult(200, R"({"data":[{"brand_id":"b9","name":"Nine"}]})"));
    ASSERT_EQ(account->brands().size(), 1);

    // Another user's session empties the list before that user is published.
    answers[u"/auth/me"_s].body = R"({"id":"u2","name":"Bo","email":"bo@example.com"})";
    account->restore();
    ASSERT_TRUE(account->user());
    EXPECT_EQ(account->user()->id, u"u2"_s);
    EXPECT_TRUE(account->brands().isEmpty());
}

TEST_F(PelorinAccountTest, DebouncedRequestsFoldIntoOneRestore)
{
    // Before the page is ready, cookie changes and dashboard addresses start nothing.
    Q_EMIT page->cookiesChanged();
    page->navigate(dashboard);
    clock.advance(1s);
    EXPECT_TRUE(requests.isEmpty());

    // The launch's first restore runs at once; later requests wait and fold into one.
    page->finishLoad();
    EXPECT_EQ(count(u"/auth/me"_s), 1);
    Q_EMIT page->cookiesChanged();
    clock.advance(100ms);
    Q_EMIT page->cookiesChanged();
    clock.advance(100ms);
    page->navigate(QUrl(u"https://kivo.localhost/dashboard/ads"_s));
    clock.advance(249ms);
    EXPECT_EQ(count(u"/auth/me"_s), 1);
    clock.advance(1ms);
    EXPECT_EQ(count(u"/auth/me"_s), 2);
    clock.advance(10s);
    EXPECT_EQ(count(u"/auth/me"_s), 2);

    // A later page finishing waits as well.
    page->finishLoad();
    clock.advance(249ms);
    EXPECT_EQ(count(u"/auth/me"_s), 2);
    clock.advance(1ms);
    EXPECT_EQ(count(u"/auth/me"_s), 3);

    // An address off the origin or outside the dashboard asks for nothing.
    page->navigate(QUrl(u"https://kivo.localhost/settings"_s));
    page->navigate(QUrl(u"https://other.example/dashboard"_s));
    clock.advance(1s);
    EXPECT_EQ(count(u"/auth/me"_s), 3);
}

TEST_F(PelorinAccountTest, RequestsDuringARestoreJoinItOrFollowItOnce)
{
    answers.remove(u"/auth/me"_s);
    page->finishLoad();
    ASSERT_EQ(count(u"/auth/me"_s), 1);

    // Immediate requests join; debounced ones are remembered.
    bool joinedEnded = false;
    auto join = [&]() -> QCoro::Task<> {
        co_await account->restore();
        joinedEnded = true;
    };
    join();
    join();
    for (int i = 0; i < 10; ++i)
        Q_EMIT page->cookiesChanged();
    clock.advance(1s);
    EXPECT_EQ(count(u"/auth/me"_s), 1);
    EXPECT_FALSE(joinedEnded);

    pendingCall(*page, u"/auth/me"_s)->result.resolve(fetchResult(200, userBody));
    EXPECT_TRUE(joinedEnded);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);

    // Exactly one restore follows, debounced.
    answers.insert(u"/auth/me"_s, {200, userBody});
    clock.advance(249ms);
    EXPECT_EQ(count(u"/auth/me"_s), 1);
    clock.advance(1ms);
    EXPECT_EQ(count(u"/auth/me"_s), 2);
    clock.advance(10s);
    EXPECT_EQ(count(u"/auth/me"_s), 2);
}

TEST_F(PelorinAccountTest, TheBootstrapWatchdogFiresAtTwentySeconds)
{
    clock.advance(19s);
    runTask(account->restore()); // a load younger than the limit is left alone
    EXPECT_EQ(page->loads.size(), 1);
    EXPECT_EQ(page->stops, 1); // the one before the first load

    clock.advance(999ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::restoring);
    clock.advance(1ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_EQ(account->error(), u"Kivo Ads did not answer in time. Retrying automatically."_s);
    EXPECT_EQ(page->stops, 2);
    EXPECT_FALSE(page->isLoading());

    // The retry finds no ready page and loads the bootstrap page again.
    clock.advance(3s);
    EXPECT_EQ(page->loads, (QList<QUrl>{bootstrap, bootstrap}));
    EXPECT_EQ(account->sessionState(), AccountSessionState::restoring);

    // A page that finishes in time disarms the watchdog.
    page->finishLoad();
    clock.advance(30s);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
}

TEST_F(PelorinAccountTest, RetriesBackOffAndStartAgainAfterASuccess)
{
    answers[u"/auth/me"_s] = {500, "{}"};
    finishAndRestore();
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_EQ(account->error(), u"Kivo Ads is temporarily unavailable (HTTP 500). Your saved session is retained."_s);

    // A failure while a retry waits does not add to or shorten the wait.
    runTask(account->restore());
    EXPECT_EQ(count(u"/auth/me"_s), 2);

    QList<int> gaps;
    for (int i = 0; i < 5; ++i) {
        const int before = count(u"/auth/me"_s);
        int waited = 0;
        while (count(u"/auth/me"_s) == before && waited < 120) {
            clock.advance(1s);
            ++waited;
        }
        gaps.append(waited);
    }
    EXPECT_EQ(gaps, (QList<int>{3, 10, 30, 60, 60}));

    // A success resets the count: the next failure waits 3 seconds again.
    answers[u"/auth/me"_s] = {200, userBody};
    clock.advance(60s);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    answers[u"/auth/me"_s] = {503, "{}"};
    runTask(account->restore());
    const int before = count(u"/auth/me"_s);
    clock.advance(2999ms);
    EXPECT_EQ(count(u"/auth/me"_s), before);
    clock.advance(1ms);
    EXPECT_EQ(count(u"/auth/me"_s), before + 1);
}

TEST_F(PelorinAccountTest, AnAnswerAfterTheReadLimitIsDropped)
{
    answers.remove(u"/auth/me"_s);
    page->finishLoad(); // the launch's first restore starts at once
    const auto late = pendingCall(*page, u"/auth/me"_s);
    ASSERT_TRUE(late);

    clock.advance(24999ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::restoring);
    clock.advance(1ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_EQ(account->error(), URLError(URLError::Code::timedOut).description());

    late->result.resolve(fetchResult(200, userBody));
    EXPECT_FALSE(account->user());
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_TRUE(account->error().has_value());
}

TEST_F(PelorinAccountTest, TheServersSignOutClearsTheAccountAndStopsRetrying)
{
    finishAndRestore();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);

    answers[u"/auth/me"_s] = {401, "{}"};
    answers[u"/auth/refresh"_s] = {401, "{}"};
    runTask(account->restore());
    EXPECT_EQ(count(u"/auth/refresh"_s), 1);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedOut);
    EXPECT_FALSE(account->user());
    EXPECT_TRUE(account->brands().isEmpty());
    EXPECT_EQ(account->error(), u"Your session has expired. Sign in to Kivo Ads to continue."_s);
    EXPECT_EQ(AccountStatus::detail(account->sessionState()),
              u"Sign in once. Kivo Ads will keep your session on this computer."_s);

    const int asked = count(u"/auth/me"_s);
    clock.advance(5min);
    EXPECT_EQ(count(u"/auth/me"_s), asked);
}

TEST_F(PelorinAccountTest, ActivationRestoresWhenTheLastSuccessIsOlderThanAMinute)
{
    // While no restore has succeeded, an activation restores, unless one has just ended.
    answers[u"/auth/me"_s] = {500, "{}"};
    finishAndRestore();
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), 1);
    clock.advance(9s); // the retry after 3 seconds restored once more
    ASSERT_EQ(count(u"/auth/me"_s), 2);
    account->applicationActivated();
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), 3);

    answers[u"/auth/me"_s] = {200, userBody};
    runTask(account->restore());
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);
    const int afterSuccess = count(u"/auth/me"_s);

    clock.advance(30s);
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), afterSuccess);
    clock.advance(30s);
    account->applicationActivated(); // exactly 60 seconds: not more than a minute
    EXPECT_EQ(count(u"/auth/me"_s), afterSuccess);
    clock.advance(1s);
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), afterSuccess + 1);

    // A sign-out keeps the time of the last success.
    answers[u"/auth/me"_s] = {401, "{}"};
    answers[u"/auth/refresh"_s] = {401, "{}"};
    clock.advance(10s);
    runTask(account->restore());
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedOut);
    const int afterSignOut = count(u"/auth/me"_s);
    clock.advance(10s);
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), afterSignOut);
}

TEST_F(PelorinAccountTest, ActivationLeavesARunningOrWaitingRestoreToAnswerIt)
{
    answers.remove(u"/auth/me"_s);
    page->finishLoad(); // the launch's first restore starts at once
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), 1);
    pendingCall(*page, u"/auth/me"_s)->result.resolve(fetchResult(200, userBody));
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);
    answers.insert(u"/auth/me"_s, {200, userBody});

    // Long after that success a cookie change asks for a restore, and the window is
    // activated before it runs: one restore answers both.
    clock.advance(2min);
    Q_EMIT page->cookiesChanged();
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), 1);
    clock.advance(250ms);
    EXPECT_EQ(count(u"/auth/me"_s), 2);
    EXPECT_EQ(count(u"/brands"_s), 2);
    clock.advance(10s);
    account->applicationActivated();
    EXPECT_EQ(count(u"/auth/me"_s), 2);
}

TEST_F(PelorinAccountTest, NavigationFailuresButNotCancellations)
{
    finishAndRestore();
    page->failLoad(true);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_FALSE(account->error());

    page->failLoad(false);
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_EQ(account->error(), u"Could not reach Kivo Ads. Your saved session has not been removed."_s);
    // The page that had loaded still carries requests, so the retry restores.
    EXPECT_TRUE(account->isDocumentReady());
    clock.advance(3s);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_EQ(page->loads.size(), 1);
}

TEST_F(PelorinAccountTest, AnEndedProcessReloadsAtOnceButNotForever)
{
    finishAndRestore();
    QList<AccountSessionState> states;
    QObject::connect(account.get(), &PelorinAccount::sessionStateChanged, account.get(),
                     [&] { states.append(account->sessionState()); });

    page->endProcess();
    EXPECT_EQ(states, (QList<AccountSessionState>{AccountSessionState::unavailable, AccountSessionState::restoring}));
    EXPECT_EQ(page->loads, (QList<QUrl>{bootstrap, bootstrap}));
    EXPECT_FALSE(account->isDocumentReady());

    // It ends again before any page finished: the reload waits for the back-off.
    page->endProcess();
    EXPECT_EQ(account->sessionState(), AccountSessionState::unavailable);
    EXPECT_EQ(page->loads.size(), 2);
    clock.advance(2999ms);
    EXPECT_EQ(page->loads.size(), 2);
    clock.advance(1ms);
    EXPECT_EQ(page->loads.size(), 3);
    page->endProcess();
    clock.advance(9999ms);
    EXPECT_EQ(page->loads.size(), 3);
    clock.advance(1ms);
    EXPECT_EQ(page->loads.size(), 4);

    // Once a page finished, the next end reloads at once again.
    page->finishLoad();
    clock.advance(250ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    page->endProcess();
    EXPECT_EQ(page->loads.size(), 5);
}

TEST_F(PelorinAccountTest, PrepareAccountOpensTheLoginPageOrTheDashboard)
{
    answers[u"/auth/me"_s] = {401, "{}"};
    answers[u"/auth/refresh"_s] = {401, "{}"};
    finishAndRestore();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedOut);

    account->prepareAccount();
    EXPECT_EQ(page->loads.last(), loginPage);
    EXPECT_FALSE(account->isDocumentReady());
    EXPECT_THROW(runTask(account->requests().response(u"/alerts"_s, {})), SessionError);

    // Signing in lands on the dashboard, which restores the account.
    answers[u"/auth/me"_s] = {200, userBody};
    page->load(dashboard);
    page->finishLoad();
    clock.advance(250ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);

    // A ready dashboard is shown as it is.
    const auto loads = page->loads.size();
    account->prepareAccount();
    EXPECT_EQ(page->loads.size(), loads);

    // The bootstrap document gives way to the dashboard when the user is known.
    page->endProcess();
    page->finishLoad();
    account->prepareAccount();
    EXPECT_EQ(page->loads.last(), dashboard);
}

TEST_F(PelorinAccountTest, ShowOnlineStaysOnTheOrigin)
{
    page->finishLoad();
    for (const char *path : {"//evil.example/login", "dashboard", ""}) {
        account->showOnline(QString::fromLatin1(path));
        EXPECT_EQ(page->loads.size(), 1) << path;
    }
    account->showOnline(u"/dashboard/goals"_s);
    EXPECT_EQ(page->loads.last(), QUrl(u"https://kivo.localhost/dashboard/goals"_s));
}

TEST_F(PelorinAccountTest, ARestoreLeavesTheLoadingAccountPageAlone)
{
    answers[u"/auth/me"_s] = {401, "{}"};
    answers[u"/auth/refresh"_s] = {401, "{}"};
    finishAndRestore();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedOut);

    // The sheet opens the login page; the window gains focus as it does.
    account->prepareAccount();
    const int stops = page->stops;
    account->applicationActivated();
    runTask(account->restore());
    EXPECT_EQ(page->loads.last(), loginPage);
    EXPECT_EQ(page->stops, stops);
    EXPECT_TRUE(page->isLoading());

    // Once it has loaded, it is the account's ready page.
    page->finishLoad();
    EXPECT_TRUE(account->isDocumentReady());
}

TEST_F(PelorinAccountTest, OpeningTheAccountPageResetsTheRetries)
{
    answers[u"/auth/me"_s] = {500, "{}"};
    finishAndRestore();
    clock.advance(3s);
    clock.advance(10s);
    ASSERT_EQ(count(u"/auth/me"_s), 3);

    account->prepareAccount(); // cancels the pending 30-second retry
    clock.advance(60s);
    EXPECT_EQ(count(u"/auth/me"_s), 3);

    page->finishLoad();
    clock.advance(250ms);
    EXPECT_EQ(count(u"/auth/me"_s), 4);
    clock.advance(2999ms);
    EXPECT_EQ(count(u"/auth/me"_s), 4);
    clock.advance(1ms);
    EXPECT_EQ(count(u"/auth/me"_s), 5);
}

TEST_F(PelorinAccountTest, APageFinishedOffTheOriginGivesWayToTheServiceAgain)
{
    finishAndRestore();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);
    const QUrl elsewhere(u"https://accounts.example.com/signin"_s);

    // A link followed in the account page: while the user is there, the site's cookie
    // changes start nothing that would fail on it.
    page->setShown(true);
    page->load(elsewhere);
    page->finishLoad();
    EXPECT_FALSE(account->isDocumentReady());
    Q_EMIT page->cookiesChanged();
    clock.advance(250ms);
    EXPECT_EQ(count(u"/auth/me"_s), 1);

    // Refresh loads the service's page, which restores the account.
    runTask(account->restore());
    EXPECT_EQ(page->loads.last(), bootstrap);
    page->finishLoad();
    clock.advance(250ms);
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_EQ(count(u"/auth/me"_s), 2);

    // Opening the account page again shows the dashboard, not the page elsewhere.
    page->load(elsewhere);
    page->finishLoad();
    account->prepareAccount();
    EXPECT_EQ(page->loads.last(), dashboard);

    // A failure's retry loads the service too rather than failing on the page elsewhere.
    page->finishLoad();
    clock.advance(250ms);
    page->navigate(elsewhere);
    page->failLoad(false);
    ASSERT_EQ(account->sessionState(), AccountSessionState::unavailable);
    clock.advance(3s);
    EXPECT_EQ(page->loads.last(), bootstrap);
}

TEST_F(PelorinAccountTest, AHiddenPageThatLeavesTheOriginComesBackByItself)
{
    finishAndRestore();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);
    const QUrl elsewhere(u"https://elsewhere.example.com/"_s);

    // The page wanders off on its own, out of sight: reads fail until the account loads
    // the service again after the retries' first wait, with no activation or sheet.
    page->load(elsewhere);
    page->finishLoad();
    EXPECT_THROW(runTask(account->requests().response(u"/auth/me"_s, {})), SessionError);
    clock.advance(2999ms);
    EXPECT_EQ(page->loads.last(), elsewhere);
    clock.advance(1ms);
    EXPECT_EQ(page->loads.last(), bootstrap);
    finishAndRestore();
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_EQ(count(u"/auth/me"_s), 2);
    EXPECT_NO_THROW(runTask(account->requests().response(u"/auth/me"_s, {})));

    // A service page that keeps sending it away is brought back with the back-off.
    page->navigate(elsewhere);
    clock.advance(3s);
    ASSERT_EQ(page->loads.last(), bootstrap);
    page->load(elsewhere); // the bootstrap page redirected
    page->finishLoad();
    clock.advance(9999ms);
    EXPECT_EQ(page->loads.last(), elsewhere);
    clock.advance(1ms);
    EXPECT_EQ(page->loads.last(), bootstrap);
    finishAndRestore();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);

    // On screen the page is the user's (a sign-in on another site); once the sheet
    // closes on it, it comes back.
    page->setShown(true);
    page->load(elsewhere);
    page->finishLoad();
    clock.advance(60s);
    EXPECT_EQ(page->loads.last(), elsewhere);
    page->setShown(false);
    clock.advance(3s);
    EXPECT_EQ(page->loads.last(), bootstrap);
}
