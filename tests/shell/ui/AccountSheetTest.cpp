/*
 * Runs an AccountSheet over a real PelorinAccount whose page is a fake and whose clock moves only
 * when a test advances it. Page calls go through the responder, which logs the path and answers
 * from a map the tests can edit. The tests then compare the sheet's labels, progress and buttons
 * with the account's session state. Opening and closing go through the shared SheetFlags object,
 * so the flag and the sheet's visibility are checked together.
 */
#include "shell/ui/AccountSheet.h"
#include "kit/ui/ProgressSpinner.h"
#include "session/PelorinAccount.h"
#include "shell/SheetFlags.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/WindowKeys.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

const QByteArray userBody = R"({"id":"u1","name":"Ana","email":"ana@example.com"})";
const QByteArray brandsBody = R"({"data":[{"brand_id":"b1","name":"One","status":"active"}]})";

// The sheet over an account whose page is a fake that answers from `answers`.
class AccountSheetTest : public ::testing::Test
{
protected:
    AccountSheetTest()
    {
        answers.insert(u"/auth/me"_s, {200, userBody});
        answers.insert(u"/brands"_s, {200, brandsBody});
        // The map is read at the time of each call, so a test can change an answer after the
        // account and sheet are built and the next request sees it.
        page->responder = [this](const FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
            requests.append(call.path());
            // A path missing from the map counts as refused: it gets status 401 with an empty JSON
            // object.
            const auto answer = answers.value(call.path(), {401, QByteArray("{}")});
            return fetchResult(answer.first, answer.second);
        };
        account = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
        sheet = std::make_unique<AccountSheet>(sheets, *account);
    }

    // Brings the account out of its restoring state. The page load has to finish first, then the
    // clock moves on by 250 ms; what state follows depends on the answers set before this call.
    void restored()
    {
        page->finishLoad();
        clock.advance(250ms);
    }

    // Asks whether the widget would be visible if the sheet were shown. Several tests never show
    // the sheet, and isVisible() would be false there whatever the widget's own state.
    bool progressShown() const { return sheet->progress()->isVisibleTo(sheet.get()); }
    bool errorShown() const { return sheet->errorLabel()->isVisibleTo(sheet.get()); }

    // Members are destroyed in reverse order, so the sheet goes before the account it refers to,
    // and both go before the flags and the clock.
    ManualClock clock;
    // Kept as a raw pointer so that tests can still drive the page after it is handed to the
    // account; the fixture itself never deletes it.
    FakeAccountPage *page = new FakeAccountPage;
    QMap<QString, QPair<int, QByteArray>> answers;
    QStringList requests;
    SheetFlags sheets;
    std::unique_ptr<PelorinAccount> account;
    std::unique_ptr<AccountSheet> sheet;
};

} // namespace

TEST_F(AccountSheetTest, FollowsTheSessionFromRestoringToSignedIn)
{
    EXPECT_EQ(sheet->size(), QSize(840, 650));
    EXPECT_EQ(sheet->titleLabel()->text(), u"Kivo Ads account"_s);
    EXPECT_EQ(sheet->windowTitle(), u"Kivo Ads account"_s);
    EXPECT_EQ(sheet->statusLabel()->text(), u"Checking your saved Kivo Ads session…"_s);
    EXPECT_TRUE(progressShown());
    EXPECT_FALSE(sheet->refreshButton()->isEnabled());
    EXPECT_FALSE(errorShown());

    restored();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_EQ(sheet->statusLabel()->text(), u"Signed in as ana@example.com"_s);
    EXPECT_FALSE(progressShown());
    EXPECT_TRUE(sheet->refreshButton()->isEnabled());
    EXPECT_FALSE(errorShown());
}

TEST_F(AccountSheetTest, ARefusedSessionAsksToSignInAboveThePage)
{
    // Without its entry the path falls back to the 401 answer, which is how the session is
    // refused.
    answers.remove(u"/auth/me"_s);
    restored();
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedOut);
    EXPECT_EQ(sheet->statusLabel()->text(), u"Sign in once. Kivo Ads will keep your session on this computer."_s);
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(sheet->errorLabel()->text(), u"Your session has expired. Sign in to Kivo Ads to continue."_s);
    EXPECT_FALSE(progressShown());
    EXPECT_TRUE(sheet->refreshButton()->isEnabled());

    // "Refresh" checks the session again at once; a success takes the error line away.
    answers.insert(u"/auth/me"_s, {200, userBody});
    // Drops the requests made while restoring, so the list below holds only what the button
    // caused: the user first, then the brands.
    requests.clear();
    sheet->refreshButton()->click();
    EXPECT_EQ(requests, (QStringList{u"/auth/me"_s, u"/brands"_s}));
    EXPECT_EQ(sheet->statusLabel()->text(), u"Signed in as ana@example.com"_s);
    EXPECT_FALSE(errorShown());
}

TEST_F(AccountSheetTest, DoneEscapeAndTheModelCloseIt)
{
    restored();
    // Raises the flag and makes the sheet the active window, so that typed keys reach it. It is
    // called before each way of closing, because each of them leaves the flag off and the sheet
    // hidden.
    const auto open = [this] {
        sheets.setShowingAccount(true);
        ASSERT_TRUE(activate(sheet.get()));
    };

    open();
    sheet->doneButton()->click();
    EXPECT_FALSE(sheets.showingAccount());
    EXPECT_FALSE(sheet->isVisible());

    open();
    typeKey(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheets.showingAccount());
    EXPECT_FALSE(sheet->isVisible());

    open();
    // Here only the flag changes, with no input to the sheet, which shows that the sheet follows
    // the model as well as writing to it.
    sheets.setShowingAccount(false);
    EXPECT_FALSE(sheet->isVisible());

    // Closing changed nothing of the account.
    EXPECT_EQ(account->sessionState(), AccountSessionState::signedIn);
    // The single load is the one made before the first opening; three rounds of opening and
    // closing added none.
    EXPECT_EQ(page->loads.size(), 1);
}
