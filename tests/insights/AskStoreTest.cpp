/*
 * Runs the chat store against a fake API, a hand-set clock and an in-memory conversation store,
 * following a question from trimming and saving through the request to its answer or problem.
 * Conversations belong to a user and business pair, so an answer is filed under the pair that
 * asked, even when another business is on screen by then. Tests about overlap hold the API, start
 * several tasks and release requests oldest first, so the order of the calls decides which answer
 * arrives when. Held tasks are run to their end before the test finishes.
 */
#include "insights/AskStore.h"

#include "insights/AskTurnsMemory.h"
#include "kit/Error.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::AskKivoAI;
using namespace Qt::StringLiterals;

namespace {

const QByteArray readyConnection = R"({"data":{"ready":true,"current":{"label":"Claude"}}})";
const QByteArray notConnected = R"({"data":{"ready":false,"blocker_text":"Connect an AI in settings."}})";
const QByteArray goodAnswer = R"({"data":{"reply":"Spend rose.","follow_ups":["Why?"],"answered_by":"Kivo AI"}})";

Turn asked(const QString &content)
{
    return {Role::user, content, std::nullopt, std::nullopt};
}

// The follow-ups go in as a list that is present even when empty, unlike the absent one of a
// question, so an expected answer compares equal only to a turn that also has a list.
Turn answer(const QString &content, QStringList followUps = {}, std::optional<QString> by = u"Kivo AI"_s)
{
    return {Role::assistant, content, std::move(by), std::move(followUps)};
}

class AskStoreTest : public ::testing::Test
{
protected:
    AskStoreTest()
    {
        // The pointer is taken before ownership moves into the store; moving a unique_ptr leaves
        // the object where it is, so saved stays valid for as long as the store keeps it.
        auto memory = std::make_unique<AskTurnsMemory>();
        saved = memory.get();
        store = std::make_unique<AskStore>(api, std::move(memory), clock);
        api.answer(u"/ai/connection"_s, readyConnection);
        api.answer(u"/ai/chat"_s, goodAnswer);
    }

    // Runs to completion, so the connection read has been answered or has failed on return; tests
    // that need a request in flight call the store directly and keep the task.
    void open(const QString &brandID) { test::runTask(store->open(brandID, user)); }
    void send(const QString &text) { test::runTask(store->send(text)); }

    QList<test::FakeAPI::Request> chats() const
    {
        QList<test::FakeAPI::Request> result;
        for (const auto &request : api.requests) {
            if (request.path == u"/ai/chat")
                result.append(request);
        }
        return result;
    }

    test::FakeAPI api;
    test::ManualClock clock;
    const QString user = u"u1"_s;
    AskTurnsMemory *saved = nullptr;
    // Declared last and so destroyed first, before the api and clock it was built with.
    std::unique_ptr<AskStore> store;
};

} // namespace

TEST_F(AskStoreTest, OpenShowsTheSavedConversationAndReadsTheConnection)
{
    saved->save({asked(u"Old?"_s), answer(u"Old."_s)}, user, u"b1"_s);
    int changed = 0;
    QObject::connect(store.get(), &AskStore::changed, [&] { ++changed; });
    open(u"b1"_s);

    EXPECT_EQ(store->brandID(), u"b1"_s);
    EXPECT_EQ(store->turns(), (QList<Turn>{asked(u"Old?"_s), answer(u"Old."_s)}));
    EXPECT_EQ(store->connection(), (Connection{true, u"Claude"_s, std::nullopt}));
    EXPECT_FALSE(store->connectionFailed());
    EXPECT_EQ(store->updatedAt(), clock.now());
    EXPECT_GE(changed, 2);
    ASSERT_EQ(api.requests.size(), 1);
    EXPECT_EQ(api.requests.first().path, u"/ai/connection"_s);
    EXPECT_EQ(api.requests.first().query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
}

TEST_F(AskStoreTest, AQuestionIsSavedSentAndAnswered)
{
    open(u"b1"_s);
    send(u"  How are sales?\n"_s);

    // The spaces and newline around the question are gone from the turn, from the saved copy and
    // from the request body.
    const QList<Turn> expected{asked(u"How are sales?"_s), answer(u"Spend rose."_s, {u"Why?"_s})};
    EXPECT_EQ(store->turns(), expected);
    EXPECT_EQ(saved->turns(user, u"b1"_s), expected);
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(store->problem(), std::nullopt);
    ASSERT_EQ(chats().size(), 1);
    EXPECT_TRUE(chats().first().isWrite);
    EXPECT_EQ(chats().first().query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    EXPECT_EQ(chats().first().body, chatBody({asked(u"How are sales?"_s)}));
}

TEST_F(AskStoreTest, QuestionsThatAreNotAsked)
{
    // Three kinds of call send nothing: a question without a business, one of nothing but white
    // space, and a retry with no unanswered question at the end. Only "Q" reaches the API, hence
    // the final count of 1.
    send(u"No business yet"_s);
    open(u"b1"_s);
    send(u" \n\t "_s);
    EXPECT_TRUE(chats().isEmpty());
    EXPECT_TRUE(store->turns().isEmpty());

    test::runTask(store->retry()); // no turns
    send(u"Q"_s);
    test::runTask(store->retry()); // the last turn is an answer
    EXPECT_EQ(chats().size(), 1);
}

TEST_F(AskStoreTest, ALongQuestionIsCutToSixThousandCharacters)
{
    open(u"b1"_s);
    send(QString(7000, u'x'));
    EXPECT_EQ(store->turns().first().content, QString(6000, u'x'));
}

TEST_F(AskStoreTest, OneQuestionAtATime)
{
    open(u"b1"_s);
    api.holdAll();
    // send runs up to the held request as soon as it is called, so the question is already shown,
    // saved and pending before the task is awaited.
    auto first = store->send(u"First"_s);
    ASSERT_TRUE(store->pending());
    EXPECT_EQ(store->turns(), QList<Turn>{asked(u"First"_s)});
    EXPECT_EQ(saved->turns(user, u"b1"_s), QList<Turn>{asked(u"First"_s)});

    // While an answer is due, another question, a retry and a start-over are all turned away; a
    // start-over that went through would leave the coming answer without its question.
    test::runTask(store->send(u"Second"_s));
    test::runTask(store->retry());
    store->startOver();
    EXPECT_EQ(api.waiting(), 1);
    EXPECT_EQ(store->turns(), QList<Turn>{asked(u"First"_s)});

    api.releaseOldest();
    test::runTask(std::move(first));
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(store->turns().size(), 2);
}

TEST_F(AskStoreTest, ABadAnswerLeavesTheQuestionForRetry)
{
    open(u"b1"_s);
    // An empty reply is valid JSON but no answer, so it becomes the invalid_output problem and no
    // assistant turn is added.
    api.answer(u"/ai/chat"_s, R"({"data":{"reply":""}})");
    send(u"Q1"_s);
    EXPECT_EQ(store->problem(), (Problem{u"Something went wrong. Try again."_s, u"invalid_output"_s}));
    EXPECT_EQ(store->turns(), QList<Turn>{asked(u"Q1"_s)});
    EXPECT_EQ(saved->turns(user, u"b1"_s), QList<Turn>{asked(u"Q1"_s)});

    api.answer(u"/ai/chat"_s, goodAnswer);
    test::runTask(store->retry());
    ASSERT_EQ(chats().size(), 2);
    // The retry sends the turns as they stand and does not append Q1 again, so both bodies are
    // equal.
    EXPECT_EQ(chats().at(1).body, chats().at(0).body);
    EXPECT_EQ(store->problem(), std::nullopt);
    EXPECT_EQ(store->turns(), (QList<Turn>{asked(u"Q1"_s), answer(u"Spend rose."_s, {u"Why?"_s})}));
}

TEST_F(AskStoreTest, ProblemWording)
{
    struct Case
    {
        std::exception_ptr error;
        Problem expected;
    };
    const QString tryAgain = u"Something went wrong. Try again."_s;
    // A message sent with the refusal is shown as it is, like "Slow down."; without one, 403 gets
    // the owner sentence and the 500 case the general one. The code comes from the server when
    // given and otherwise from the status, as in http_400. An unconfirmed write counts as a
    // timeout, the two other session errors bring their own description, and the last two cases, a
    // too long answer among them, end as unknown.
    const std::vector<Case> cases{
        {std::make_exception_ptr(WriteRefusal(403, std::nullopt, std::nullopt)),
         {u"Only the business owner can change this."_s, u"http_403"_s}},
        {std::make_exception_ptr(WriteRefusal::from(500, R"({"detail":"ai_not_connected"})")),
         {tryAgain, u"ai_not_connected"_s}},
        {std::make_exception_ptr(WriteRefusal::from(429, R"({"detail":{"code":"rate","message":"Slow down."}})")),
         {u"Slow down."_s, u"rate"_s}},
        {std::make_exception_ptr(WriteRefusal(400, std::nullopt, u"Too long."_s)), {u"Too long."_s, u"http_400"_s}},
        {std::make_exception_ptr(SessionError::unconfirmed()),
         {u"Kivo AI didn’t answer in time. Try again."_s, u"timeout"_s}},
        {std::make_exception_ptr(SessionError::notReady()), {SessionError::notReady().description(), u"session"_s}},
        {std::make_exception_ptr(SessionError::http(500)), {SessionError::http(500).description(), u"session"_s}},
        {std::make_exception_ptr(URLError(URLError::Code::dataLengthExceedsMaximum)),
         {u"Kivo AI didn’t answer. Try again."_s, u"unknown"_s}},
        {std::make_exception_ptr(std::runtime_error("boom")), {u"Kivo AI didn’t answer. Try again."_s, u"unknown"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AskStore::problemFor(c.error), c.expected) << c.expected.code.toStdString();
}

TEST_F(AskStoreTest, ARefusalThatAsksForSetup)
{
    open(u"b1"_s);
    api.fail(u"/ai/chat"_s, std::make_exception_ptr(WriteRefusal::from(500, R"({"detail":"ai_not_connected"})")));
    send(u"Q"_s);
    EXPECT_EQ(store->problem()->code, u"ai_not_connected"_s);
    // A ready connection does not hide it.
    EXPECT_TRUE(store->connection()->ready);
    EXPECT_TRUE(store->needsSetup());
}

TEST_F(AskStoreTest, NeedsSetupFollowsTheConnection)
{
    // Before the first read nothing is known, and unknown does not count as missing setup.
    EXPECT_FALSE(store->needsSetup());
    api.answer(u"/ai/connection"_s, notConnected);
    open(u"b1"_s);
    EXPECT_TRUE(store->needsSetup());
    api.answer(u"/ai/connection"_s, readyConnection);
    open(u"b1"_s);
    EXPECT_FALSE(store->needsSetup());
}

TEST_F(AskStoreTest, AnAnswerForABusinessNoLongerShownIsSavedUnderItsOwn)
{
    saved->save({asked(u"B2 old"_s), answer(u"B2 answer"_s)}, user, u"b2"_s);
    open(u"b1"_s);
    // The next two calls are parked in this order: the chat of b1, then the connection of b2. The
    // releases below depend on it.
    api.holdAll();
    auto asking = store->send(u"For b1"_s);
    auto opening = store->open(u"b2"_s, user);

    // The new business shows its own conversation and can be asked at once.
    EXPECT_EQ(store->brandID(), u"b2"_s);
    EXPECT_EQ(store->turns(), (QList<Turn>{asked(u"B2 old"_s), answer(u"B2 answer"_s)}));
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(store->connection(), std::nullopt);

    api.releaseOldest(); // the chat of b1
    test::runTask(std::move(asking));
    EXPECT_EQ(store->turns().size(), 2);
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(saved->turns(user, u"b1"_s), (QList<Turn>{asked(u"For b1"_s), answer(u"Spend rose."_s, {u"Why?"_s})}));

    api.releaseOldest(); // the connection of b2
    test::runTask(std::move(opening));
    api.stopHolding();
    open(u"b1"_s);
    EXPECT_EQ(store->turns(), saved->turns(user, u"b1"_s));
}

TEST_F(AskStoreTest, AQuestionStillWaitsAfterSwitchingAwayAndBack)
{
    saved->save({asked(u"B2 old"_s)}, user, u"b2"_s);
    open(u"b1"_s);
    api.holdAll();
    auto asking = store->send(u"First"_s);
    auto toB2 = store->open(u"b2"_s, user);
    auto backToB1 = store->open(u"b1"_s, user);
    EXPECT_EQ(api.waiting(), 3);

    // Coming back to b1 has to find its question still waiting; a flag reset by each open would
    // allow a second question beside the first.
    EXPECT_TRUE(store->pending());
    EXPECT_EQ(store->turns(), QList<Turn>{asked(u"First"_s)});
    auto second = store->send(u"Second"_s);
    auto again = store->retry();
    store->startOver();
    EXPECT_EQ(api.waiting(), 3); // nothing more went out
    EXPECT_EQ(store->turns(), QList<Turn>{asked(u"First"_s)});
    EXPECT_EQ(saved->turns(user, u"b1"_s), QList<Turn>{asked(u"First"_s)});

    api.releaseOldest(); // the answer to "First"
    test::runTask(std::move(asking));
    const QList<Turn> conversation{asked(u"First"_s), answer(u"Spend rose."_s, {u"Why?"_s})};
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(store->turns(), conversation);
    EXPECT_EQ(saved->turns(user, u"b1"_s), conversation);
    EXPECT_EQ(saved->turns(user, u"b2"_s), QList<Turn>{asked(u"B2 old"_s)});

    api.stopHolding();
    api.releaseOldest();
    api.releaseOldest();
    test::runTask(std::move(toB2));
    test::runTask(std::move(backToB1));
    test::runTask(std::move(second));
    test::runTask(std::move(again));
    EXPECT_EQ(chats().size(), 1);
}

TEST_F(AskStoreTest, AFailureForABusinessNoLongerShownChangesNothing)
{
    open(u"b1"_s);
    api.fail(u"/ai/chat"_s, std::make_exception_ptr(SessionError::unconfirmed()));
    api.holdAll();
    auto asking = store->send(u"For b1"_s);
    auto opening = store->open(u"b2"_s, user);
    api.releaseOldest();
    test::runTask(std::move(asking));
    // The timeout belongs to b1; shown now, it would appear under b2, which asked nothing.
    EXPECT_EQ(store->problem(), std::nullopt);
    EXPECT_FALSE(store->pending());
    api.releaseOldest();
    test::runTask(std::move(opening));
}

TEST_F(AskStoreTest, ConnectionReadsApplyOnlyToTheHeldBusiness)
{
    open(u"b1"_s);
    const QDateTime firstRead = clock.now();
    // Without the step in time, firstRead would equal the present and the checks of updatedAt
    // below could not tell a kept time from a new one.
    clock.advance(std::chrono::seconds(30));

    // A failed read keeps the last good connection and its time.
    api.fail(u"/ai/connection"_s, std::make_exception_ptr(SessionError::notReady()));
    open(u"b1"_s);
    EXPECT_TRUE(store->connectionFailed());
    EXPECT_TRUE(store->connection().has_value());
    EXPECT_EQ(store->updatedAt(), firstRead);

    // So does an answer that is no connection.
    api.answer(u"/ai/connection"_s, R"({"data":{"ready":1}})");
    open(u"b1"_s);
    EXPECT_TRUE(store->connectionFailed());
    EXPECT_EQ(store->updatedAt(), firstRead);

    // An answer that arrives after the business changed is dropped.
    api.answer(u"/ai/connection"_s, notConnected);
    api.holdAll();
    auto late = store->open(u"b1"_s, user);
    store->clear();
    api.releaseOldest();
    test::runTask(std::move(late));
    // As the clear left it: nothing of the dropped business, its age included.
    EXPECT_EQ(store->connection(), std::nullopt);
    EXPECT_FALSE(store->connectionFailed());
    EXPECT_EQ(store->updatedAt(), std::nullopt);
}

TEST_F(AskStoreTest, OpeningTheHeldBusinessAgainKeepsTheConversation)
{
    open(u"b1"_s);
    api.answer(u"/ai/chat"_s, "not json");
    send(u"Q"_s);
    const auto problem = store->problem();
    ASSERT_TRUE(problem);
    // The second open reads the connection again but leaves turns and problem alone; loading anew
    // would lose the problem, which is not part of the saved turns.
    open(u"b1"_s);
    EXPECT_EQ(store->problem(), problem);
    EXPECT_EQ(store->turns(), QList<Turn>{asked(u"Q"_s)});
    EXPECT_TRUE(store->connection().has_value());
}

TEST_F(AskStoreTest, StartOverAndClear)
{
    saved->save({asked(u"Q"_s), answer(u"A"_s)}, user, u"b2"_s);
    open(u"b1"_s);
    send(u"Q"_s);
    // Start-over deletes the saved conversation of the held business, while clear only lets go of
    // it on screen. So b2's two turns can be opened again after the clear.
    store->startOver();
    EXPECT_TRUE(store->turns().isEmpty());
    EXPECT_TRUE(saved->turns(user, u"b1"_s).isEmpty());
    EXPECT_TRUE(store->connection().has_value());

    open(u"b2"_s);
    store->clear();
    EXPECT_EQ(store->brandID(), std::nullopt);
    EXPECT_TRUE(store->turns().isEmpty());
    EXPECT_EQ(store->connection(), std::nullopt);
    EXPECT_EQ(store->updatedAt(), std::nullopt);
    store->startOver(); // nothing held: the saved conversation stays
    open(u"b2"_s);
    EXPECT_EQ(store->turns(), (QList<Turn>{asked(u"Q"_s), answer(u"A"_s)}));
}

TEST_F(AskStoreTest, ANotReadyAccountFailsBothRequests)
{
    api.fail(u"/ai/connection"_s, std::make_exception_ptr(SessionError::notReady()));
    api.fail(u"/ai/chat"_s, std::make_exception_ptr(SessionError::notReady()));
    open(u"b1"_s);
    EXPECT_TRUE(store->connectionFailed());
    EXPECT_EQ(store->updatedAt(), std::nullopt);
    send(u"Q"_s);
    EXPECT_EQ(store->problem(), (Problem{SessionError::notReady().description(), u"session"_s}));
    // The connection was never read and the problem's code is session, so neither reason for setup
    // applies.
    EXPECT_FALSE(store->needsSetup());
}
