// The account sheet over the real account page, against the stand-in on
// https://kivo.localhost (port 443 of the test's own network namespace).
#include "shell/ui/AccountSheet.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/WebSurface.h"
#include "platform/Clock.h"
#include "session/PelorinAccount.h"
#include "session/web/WebAccountPage.h"
#include "shell/SheetFlags.h"
#include "support/RunTask.h"
#include "support/WindowKeys.h"

#include "StandInService.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

class AccountSheetInPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        page = new WebAccountPage(&profile);
        account = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
        sheet = std::make_unique<AccountSheet>(sheets, *account);
    }

    void TearDown() override
    {
        sheet.reset();
        account.reset(); // the account's page before its profile
    }

    // What the section gate and the account row do before the sheet shows.
    void open()
    {
        account->prepareAccount();
        sheets.setShowingAccount(true);
        ASSERT_TRUE(activate(sheet.get()));
    }

    QWebEnginePage *webPage() const { return page->webPage(); }

    // The page's one view is out of every window once the sheet closed: the page goes on
    // serving the backend without it.
    bool viewPutAway() const
    {
        const QWebEngineView *view = QWebEngineView::forPage(webPage());
        return sheet->surface()->view() == nullptr && view && !view->parentWidget() && !view->isVisible();
    }

    bool onPath(const QString &path) const { return webPage()->url().path() == path && !webPage()->isLoading(); }

    QVariant evaluate(const QString &script)
    {
        auto answer = std::make_shared<std::optional<QVariant>>();
        webPage()->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
        waitUntil([&answer] { return answer->has_value(); });
        return answer->value_or(QVariant());
    }

    // A backend read through the page, as every store makes it.
    QByteArray brands() { return runTask(account->requests().response(u"/brands"_s, {})).data; }

    int reads(const std::string &path) const
    {
        int count = 0;
        for (const StandInRequest &request : service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    StandInService service;
    QWebEngineProfile profile; // off the record
    WebAccountPage *page = nullptr;
    SheetFlags sheets;
    SystemClock clock; // real pages: the account's restore waits on the wall clock
    std::unique_ptr<PelorinAccount> account;
    std::unique_ptr<AccountSheet> sheet;
};

} // namespace

TEST_F(AccountSheetInPageTest, SignsInOnTheLoginPageAndTheSessionKeepsWorkingAfterTheSheet)
{
    // Without a saved session the account ends signed out.
    ASSERT_TRUE(waitUntil([this] { return account->sessionState() == AccountSessionState::signedOut; }));
    EXPECT_EQ(sheet->statusLabel()->text(), u"Sign in once. Kivo Ads will keep your session on this computer."_s);
    EXPECT_EQ(sheet->errorLabel()->text(), u"Your session has expired. Sign in to Kivo Ads to continue."_s);

    // Opening it shows the service's login page, in the account's own page.
    open();
    ASSERT_NE(sheet->surface()->view(), nullptr);
    EXPECT_EQ(QWebEngineView::forPage(webPage()), sheet->surface()->view());
    ASSERT_TRUE(waitUntil([this] { return onPath(u"/login"_s); }));
    EXPECT_TRUE(evaluate(u"!!document.querySelector('input[name=email]')"_s).toBool());

    // Signing in there signs the account in, without a button of the sheet.
    evaluate(u"document.querySelector('input[name=email]').value = 'asha@example.com';"
             "document.querySelector('input[name=password]').value = 'secret';"
             "document.forms[0].submit();"_s);
    ASSERT_TRUE(waitUntil([this] { return account->sessionState() == AccountSessionState::signedIn; }));
    EXPECT_EQ(sheet->statusLabel()->text(), u"Signed in as asha@example.com"_s);
    EXPECT_FALSE(sheet->errorLabel()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(onPath(u"/dashboard"_s));

    // Refresh checks the session again: progress and a waiting button, then signed in.
    service.clearRequests();
    sheet->refreshButton()->click();
    EXPECT_EQ(account->sessionState(), AccountSessionState::restoring);
    EXPECT_TRUE(sheet->progress()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->refreshButton()->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return account->sessionState() == AccountSessionState::signedIn; }));
    EXPECT_EQ(reads("/api/v1/auth/me"), 1);
    EXPECT_TRUE(sheet->refreshButton()->isEnabled());
    EXPECT_FALSE(sheet->progress()->isVisibleTo(sheet.get()));

    // Done closes it; the page goes back to the account and serves the backend.
    sheet->doneButton()->click();
    EXPECT_FALSE(sheets.showingAccount());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(viewPutAway());
    const QJsonDocument answer = QJsonDocument::fromJson(brands());
    EXPECT_TRUE(answer.isObject());

    // Opened again it shows the dashboard as it was; Escape closes it the same way.
    open();
    EXPECT_EQ(QWebEngineView::forPage(webPage()), sheet->surface()->view());
    EXPECT_TRUE(onPath(u"/dashboard"_s));
    typeKey(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheets.showingAccount());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(viewPutAway());
    EXPECT_TRUE(QJsonDocument::fromJson(brands()).isObject());
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);

    // Even with the sheet itself gone.
    sheet.reset();
    EXPECT_TRUE(QJsonDocument::fromJson(brands()).isObject());
}

TEST_F(AccountSheetInPageTest, EscapeClosesTheSheetWhileThePageHasTheKeyboard)
{
    ASSERT_TRUE(waitUntil([this] { return account->sessionState() == AccountSessionState::signedOut; }));
    open();
    ASSERT_TRUE(waitUntil([this] { return onPath(u"/login"_s); }));

    // As a click into the login form leaves it: the page's widget has the focus, and the
    // form field has the page's.
    QWebEngineView *view = sheet->surface()->view();
    ASSERT_NE(view, nullptr);
    view->setFocus(Qt::MouseFocusReason);
    evaluate(u"document.querySelector('input[name=email]').focus(); true"_s);
    ASSERT_TRUE(waitUntil([view] { return view->focusProxy() && view->focusProxy()->hasFocus(); }));

    typeKey(sheet.get(), Qt::Key_Escape);
    // Whatever the page makes of the key, the sheet is closed as Done closes it.
    waitUntil([this] { return !sheet->isVisible(); }, 2000);
    EXPECT_FALSE(sheets.showingAccount());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(viewPutAway());
    EXPECT_TRUE(onPath(u"/login"_s));
}
