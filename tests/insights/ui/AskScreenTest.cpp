/*
 * Drives the Ask screen with clicks and typed drafts, then checks the widgets together with the
 * store and the requests behind them. A question goes from the composer, a starter or the problem
 * banner to the store in the shell and on to the account's backend, which replies with canned
 * JSON. Draining events lets the reply come back as turns. An answer must be in place before the
 * sign-in or click that reads it.
 */
#include "insights/ui/AskScreen.h"

#include "insights/AskStore.h"
#include "insights/ui/AskComposer.h"
#include "insights/ui/AskContentView.h"
#include "insights/ui/AskPromptButton.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/Input.h"
#include "kit/ui/UpdatedLabel.h"
#include "platform/Preferences.h"
#include "shell/ui/SectionView.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// The raw literal keeps \n as two characters, so the JSON parser receives escapes. A real line
// break inside the JSON string would be invalid.
const QByteArray answer =
    R"({"data":{"reply":"Sales rose 12% on last week.\n\n- Meta brought most of it\n- Google held steady\n\nKeep the Meta budget.","follow_ups":["Why did Meta do better?","What should I pause?"],"answered_by":"Kivo AI"}})";

class AskScreenTest : public test::ShellViewFixture
{
protected:
    AskScreenTest()
    {
        // Defaults for a ready connection and a full reply. A test that needs another outcome sets
        // its own answer for the same path.
        account.backend.answer(u"/ai/connection"_s, R"({"data":{"ready":true,"current":{"label":"Claude"}}})");
        account.backend.answer(u"/ai/chat"_s, answer);
        shell.setSection(ShellSection::ask);
    }

    std::unique_ptr<AskScreen> screen()
    {
        auto view = std::make_unique<AskScreen>(shell, shell.ask());
        view->resize(1000, 760);
        // isVisible() is false while the window itself is not shown, and the tests check the
        // composer with it.
        view->show();
        return view;
    }

    void signInAndOpen()
    {
        account.signIn({test::shopOne});
        // Runs the reload to its end, so the store has its business before a test goes on.
        test::runTask(shell.reload(false));
    }

    int chats() const
    {
        // Counts by path, because the backend also records other requests, such as the connection
        // check.
        return static_cast<int>(std::count_if(account.backend.requests.cbegin(), account.backend.requests.cend(),
                                              [](const auto &request) { return request.path == u"/ai/chat"; }));
    }
};

} // namespace

TEST_F(AskScreenTest, TheComposerSendsTheDraftAndClearsIt)
{
    signInAndOpen();
    auto view = screen();
    ASSERT_TRUE(view->composer()->isVisible());
    ASSERT_TRUE(view->content());

    // The outer spaces test the trimming: the stored question below has none.
    view->composer()->setDraft(u"  How did this week go?  "_s);
    test::click(view->composer()->sendButton());
    test::drainEvents();
    EXPECT_EQ(view->composer()->draft(), QString());
    ASSERT_EQ(shell.ask().turns().size(), 2);
    EXPECT_EQ(shell.ask().turns().first().content, u"How did this week go?"_s);
    EXPECT_TRUE(view->composer()->startOverButton()->isVisible());
    EXPECT_EQ(view->content()->content()->turns, shell.ask().turns());

    screenshot(*view, u"ask-conversation"_s);
}

TEST_F(AskScreenTest, AStarterIsAskedAndTheDraftStays)
{
    signInAndOpen();
    auto view = screen();
    test::drainEvents();
    screenshot(*view, u"ask-empty"_s);
    view->composer()->setDraft(u"half typed"_s);
    QList<AskPromptButton *> starters;
    // findChildren() also returns hidden buttons. isVisibleTo() drops those, so six is the number
    // the merchant can see.
    for (auto *button : view->content()->findChildren<AskPromptButton *>()) {
        if (button->isVisibleTo(view.get()))
            starters.append(button);
    }
    ASSERT_EQ(starters.size(), 6);
    // A starter sends its own text and bypasses the draft, so the half typed question must
    // survive.
    test::click(starters.first());
    test::drainEvents();
    EXPECT_EQ(shell.ask().turns().first().content, AskKivoAI::starters().first());
    EXPECT_EQ(view->composer()->draft(), u"half typed"_s);
}

TEST_F(AskScreenTest, NoUserNoComposer)
{
    auto view = screen();
    EXPECT_FALSE(view->composer()->isVisible());
    // The screen already exists, so the composer has to appear from the account change alone.
    account.set(AccountSessionState::restoring, true, {});
    EXPECT_TRUE(view->composer()->isVisible());

    // The gate covers the content, the store holds no business: the draft is dropped.
    view->composer()->setDraft(u"Anyone?"_s);
    test::click(view->composer()->sendButton());
    EXPECT_EQ(view->composer()->draft(), QString());
    EXPECT_EQ(chats(), 0);
}

TEST_F(AskScreenTest, SetupOpensTheConnectionsPageInTheBrowser)
{
    // Must come before the sign-in, because its reload reads the connection.
    account.backend.answer(u"/ai/connection"_s, R"({"data":{"ready":false}})");
    signInAndOpen();
    auto view = screen();
    test::drainEvents();
    screenshot(*view, u"ask-setup"_s);
    EXPECT_FALSE(view->composer()->field()->isEnabled());
    const auto buttons = view->content()->findChildren<ExternalButton *>();
    ASSERT_EQ(buttons.size(), 1);
    test::click(buttons.first());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl(Preferences::websiteURL().toString() + u"/dashboard/connections"_s));
}

TEST_F(AskScreenTest, TheHeaderShowsUpdatingWhileTheFirstCheckRuns)
{
    account.signIn({test::shopOne});
    auto view = screen();
    // No business held yet: nothing is being checked.
    EXPECT_NE(view->frame()->updatedLabel()->text(), u"Updating…"_s);
    bool updatingWhileChecking = false;
    // Qt calls slots in the order they were connected. Connecting after the screen is built lets
    // the slots from its construction run first, so the label is current when it is read here.
    QObject::connect(&shell.ask(), &AskStore::changed, view.get(), [&] {
        // A business without a connection result means the first check is still running.
        if (shell.ask().brandID() && !shell.ask().connection())
            updatingWhileChecking = view->frame()->updatedLabel()->text() == u"Updating…"_s;
    });
    test::runTask(shell.reload(false));
    EXPECT_TRUE(updatingWhileChecking);
    EXPECT_NE(view->frame()->updatedLabel()->text(), u"Updating…"_s);
}

TEST_F(AskScreenTest, TryAgainAsksTheUnansweredQuestionAgain)
{
    // An empty reply counts as a failure: the question stays unanswered and the store reports a
    // problem.
    account.backend.answer(u"/ai/chat"_s, R"({"data":{"reply":""}})");
    signInAndOpen();
    auto view = screen();
    view->composer()->setDraft(u"Which campaigns should I pause this week, and how much would that save?"_s);
    test::click(view->composer()->sendButton());
    test::drainEvents();
    screenshot(*view, u"ask-problem"_s);
    ASSERT_TRUE(shell.ask().problem());

    account.backend.answer(u"/ai/chat"_s, answer);
    const auto banners = view->content()->findChildren<QWidget *>(u"problemBanner"_s);
    ASSERT_FALSE(banners.isEmpty());
    const auto buttons = banners.last()->findChildren<QAbstractButton *>();
    ASSERT_EQ(buttons.size(), 1);
    test::click(buttons.first());
    test::drainEvents();
    // Two requests but still two turns: the retry resends the question already there. Adding it
    // again would make three.
    EXPECT_EQ(chats(), 2);
    EXPECT_EQ(shell.ask().problem(), std::nullopt);
    EXPECT_EQ(shell.ask().turns().size(), 2);
}

// The window lets its screens go in the tray: the next Ask screen shows the question being
// typed; leaving the section starts the next visit with an empty one.
TEST_F(AskScreenTest, TheDraftOutlivesTheScreenButNotALeftSectionOrASignOut)
{
    signInAndOpen();
    auto view = screen();
    view->composer()->setDraft(u"Which campaign should I pause?"_s);
    // The old screen is destroyed before the next is built, so the draft must have been kept
    // outside the widgets.
    view.reset();
    view = screen();
    EXPECT_EQ(view->composer()->draft(), u"Which campaign should I pause?"_s);

    view.reset();
    shell.setSection(ShellSection::home);
    shell.setSection(ShellSection::ask);
    view = screen();
    EXPECT_EQ(view->composer()->draft(), QString());

    // Nor a sign-out: the next user on this computer sees nothing the last one typed.
    view->composer()->setDraft(u"What did I spend on ads?"_s);
    view.reset();
    account.set(AccountSessionState::signedOut, false, {});
    // The shell takes in the signed-out state before another user signs in with the same shop. A
    // draft remembered by shop alone would show up again below.
    test::runTask(shell.reload(false));
    account.id = u"usr_ravi"_s;
    signInAndOpen();
    view = screen();
    EXPECT_EQ(view->composer()->draft(), QString());
}
