/*
 * Checks how the shell drives the chat: tests sign an account in, run a reload to completion, then
 * read which business the chat holds and how many connection reads reached the scripted backend.
 * Account, clock and defaults come from the fixture, which is built anew for each test, so counts
 * start at zero. User id, section and canned answers have to be in place before the reload that
 * should see them.
 */
#include "insights/AskStore.h"

#include "support/RunTask.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const Brand one{u"b1"_s, u"One"_s, std::nullopt, std::nullopt};
const Brand two{u"b2"_s, u"Two"_s, std::nullopt, std::nullopt};

class AskShellTest : public test::ShellFixture
{
protected:
    AskShellTest()
    {
        account.backend.answer(u"/ai/connection"_s, R"({"ready":true})");
        account.backend.answer(u"/billing/entitlement"_s, "{}");
        // Starts in the Ask section, since a reload in another section leaves the chat without a
        // business; a test about other sections has to switch away first.
        shell.setSection(ShellSection::ask);
    }

    int connectionReads() const { return reads(u"/ai/connection"_s); }
};

} // namespace

TEST_F(AskShellTest, EveryReloadOpensTheSelectedBusinessConversation)
{
    account.signIn({one, two});
    reload();
    // Nobody has picked a business yet, so the first of the list, b1, is opened.
    EXPECT_EQ(shell.ask().brandID(), u"b1"_s);
    EXPECT_EQ(connectionReads(), 1);
    reload(); // never fresh
    EXPECT_EQ(connectionReads(), 2);

    shell.selectBusiness(u"b2"_s);
    reload();
    EXPECT_EQ(shell.ask().brandID(), u"b2"_s);
}

TEST_F(AskShellTest, OtherSectionsLeaveTheChatAlone)
{
    account.signIn({one});
    shell.setSection(ShellSection::brain);
    reload();
    EXPECT_EQ(shell.ask().brandID(), std::nullopt);
    EXPECT_EQ(connectionReads(), 0);
}

TEST_F(AskShellTest, NoSessionOrNoBusinessClearsTheChat)
{
    account.signIn({one});
    reload();
    ASSERT_TRUE(shell.ask().brandID());
    account.set(AccountSessionState::signedOut, false, {});
    reload();
    EXPECT_EQ(shell.ask().brandID(), std::nullopt);

    account.signIn({one});
    reload();
    account.signIn({});
    reload();
    EXPECT_EQ(shell.ask().brandID(), std::nullopt);
}

TEST_F(AskShellTest, ActivationReloadsAConnectionCheckedOverFiveMinutesAgo)
{
    account.signIn({one});
    test::runTask(shell.reloadIfStale()); // nothing read yet: nothing happens
    EXPECT_EQ(connectionReads(), 0);

    reload();
    // At exactly 300 s the connection still counts as fresh and the read count stays 1; the next
    // second makes it 301 s and causes the second read.
    clock.advance(300s);
    test::runTask(shell.reloadIfStale());
    EXPECT_EQ(connectionReads(), 1);
    clock.advance(1s);
    test::runTask(shell.reloadIfStale());
    EXPECT_EQ(connectionReads(), 2);
}

TEST_F(AskShellTest, ConversationsGoToTheUserDefaults)
{
    account.signIn({one});
    account.backend.answer(u"/ai/chat"_s, R"({"reply":"Fine."})");
    reload();
    test::runTask(shell.ask().send(u"How are we doing?"_s));
    const QJsonObject saved = defaults.values.value(u"ask.turns.v2"_s).toObject();
    EXPECT_EQ(saved.keys(), QStringList{account.id});
    EXPECT_EQ(saved.value(account.id).toObject().keys(), QStringList{u"b1"_s});
}

TEST_F(AskShellTest, EachUserOnOneBusinessSeesOnlyTheirOwnConversation)
{
    // Signs out and reloads before the id changes, so the chat drops the former user's
    // conversation before the next user signs in.
    const auto signInAs = [this](const QString &id) {
        account.set(AccountSessionState::signedOut, false, {});
        reload();
        account.id = id;
        account.signIn({one});
        reload();
    };
    account.id = u"usr_asha"_s;
    account.signIn({one});
    account.backend.answer(u"/ai/chat"_s, R"({"reply":"Fine."})");
    reload();
    test::runTask(shell.ask().send(u"How are we doing?"_s));
    ASSERT_EQ(shell.ask().turns().size(), 2);

    // Her second question is still out when she signs out.
    account.backend.hold(u"/ai/chat"_s);
    // The held backend leaves this task suspended, so it is kept in a variable and run to its end
    // only after the release, when another user is signed in.
    auto second = shell.ask().send(u"And ads?"_s);
    account.set(AccountSessionState::signedOut, false, {});
    reload();
    // No age of her conversation stays above the sign-in gate.
    EXPECT_EQ(shell.ask().updatedAt(), std::nullopt);

    account.id = u"usr_bina"_s;
    account.signIn({one});
    reload();
    EXPECT_TRUE(shell.ask().turns().isEmpty());
    EXPECT_FALSE(shell.ask().pending());
    // Her answer comes while he looks: it is hers, kept for her, and not shown to him.
    account.backend.release(u"/ai/chat"_s);
    test::runTask(std::move(second));
    EXPECT_TRUE(shell.ask().turns().isEmpty());
    test::runTask(shell.ask().send(u"Mine?"_s));
    EXPECT_EQ(shell.ask().turns().size(), 2);

    signInAs(u"usr_asha"_s);
    // Two turns from the answered question, plus "And ads?" and the answer that arrived while the
    // other user was signed in.
    ASSERT_EQ(shell.ask().turns().size(), 4);
    EXPECT_EQ(shell.ask().turns()[0].content, u"How are we doing?"_s);
    EXPECT_EQ(shell.ask().turns()[2].content, u"And ads?"_s);
    EXPECT_EQ(shell.ask().turns()[3].content, u"Fine."_s);

    signInAs(u"usr_bina"_s);
    ASSERT_EQ(shell.ask().turns().size(), 2);
    EXPECT_EQ(shell.ask().turns()[0].content, u"Mine?"_s);
}
