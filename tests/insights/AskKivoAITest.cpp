/*
 * Checks the functions behind the ask screen that turn turns and service answers into other forms
 * and back: the chat request, the chat answer, the connection, the saved turns, the blocks of an
 * answer and the user's question. They work on values alone, so the tests pass in bytes or text
 * and compare the result. Limits recur throughout: sixteen turns are sent, thirty are kept, three
 * follow-ups are taken and content is cut to 6000 characters. Malformed input gives no value or an
 * empty list instead of an error.
 */
#include "insights/AskKivoAI.h"

#include "kit/ServiceText.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::AskKivoAI;
using namespace Qt::StringLiterals;

namespace {

// A question has neither an answerer nor a follow-up list, so both are std::nullopt.
Turn asked(const QString &content)
{
    return {Role::user, content, std::nullopt, std::nullopt};
}

// An answer has a list of follow-ups even when it is empty, unlike a question. Comparisons of
// whole turns depend on this difference.
Turn answer(const QString &content, std::optional<QString> by = std::nullopt, QStringList followUps = {})
{
    return {Role::assistant, content, std::move(by), std::move(followUps)};
}

// Returns an empty array when the body cannot be parsed, so that a caller's size check fails
// instead of the test crashing.
QJsonArray messagesOf(const QByteArray &body)
{
    const auto parsed = parseJSON(body);
    EXPECT_TRUE(parsed && parsed->isObject());
    return parsed ? parsed->toObject().value(u"messages"_s).toArray() : QJsonArray{};
}

} // namespace

TEST(AskKivoAITest, ChatBodyCarriesTheLastSixteenTurnsRoleAndContentOnly)
{
    QList<Turn> turns;
    // Even indexes are questions and odd ones answers. Of 0 to 19 the last sixteen are 4 to 19, so
    // the messages run from q4 to a19.
    for (int i = 0; i < 20; ++i)
        turns.append(i % 2 ? answer(u"a%1"_s.arg(i), u"Kivo AI"_s, {u"next"_s}) : asked(u"q%1"_s.arg(i)));
    const QByteArray body = chatBody(turns);
    const QJsonArray messages = messagesOf(body);
    ASSERT_EQ(messages.size(), 16);
    EXPECT_EQ(messages.first().toObject(), (QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"q4"_s}}));
    EXPECT_EQ(messages.last().toObject(), (QJsonObject{{u"role"_s, u"assistant"_s}, {u"content"_s, u"a19"_s}}));
    // Sorted keys: content before role.
    EXPECT_TRUE(body.startsWith(R"({"messages":[{"content":"q4","role":"user"})")) << body.constData();

    // A conversation shorter than the limit is sent whole.
    EXPECT_EQ(messagesOf(chatBody({asked(u"only"_s)})).size(), 1);
}

TEST(AskKivoAITest, ChatBodyCutsLongContentByUserCharacters)
{
    // Each family emoji is one character of several code units.
    const QString family = u"👨‍👩‍👧"_s;
    QString longAnswer;
    for (int i = 0; i < 7000; ++i)
        longAnswer += family;
    const QJsonArray messages = messagesOf(chatBody({answer(longAnswer)}));
    const QString sent = messages.first().toObject().value(u"content"_s).toString();
    // One family is 8 UTF-16 units, three pairs and two joiners. A cut after 6000 characters
    // therefore leaves 48000 units, while a cut by units would stop after 750 families.
    EXPECT_EQ(sent.size(), 6000 * family.size());
    EXPECT_TRUE(sent.endsWith(family));
}

TEST(AskKivoAITest, AnswerTurnReadsTheChatAnswer)
{
    const auto turn = answerTurn(R"({"data":{"reply":"  Spend rose.\n ","follow_ups":["One",2,"","Two","Three"],
                                    "answered_by":" "}})");
    ASSERT_TRUE(turn);
    // The number 2 is dropped, the empty string stays, and the list ends at three entries, so
    // "Three" is lost. The reply is trimmed, and a blank answerer counts as none.
    EXPECT_EQ(*turn, answer(u"Spend rose."_s, std::nullopt, {u"One"_s, u""_s, u"Two"_s}));

    // The reply may also stand at the top level, without the data object around it.
    const auto topLevel = answerTurn(R"({"reply":"Hi","answered_by":" Claude "})");
    ASSERT_TRUE(topLevel);
    EXPECT_EQ(*topLevel, answer(u"Hi"_s, u"Claude"_s, {}));

    const auto notAList = answerTurn(R"({"reply":"Hi","follow_ups":"Next?"})");
    ASSERT_TRUE(notAList);
    // A value of the wrong type becomes an empty list and does not spoil the answer.
    EXPECT_EQ(notAList->followUps, QStringList{});

    // Without a reply that is text and has more than blanks in it, there is no turn at all.
    for (const char *bad : {R"({"data":{"reply":""}})", R"({"data":{"reply":"   "}})", R"({"reply":12})",
                            R"({"data":["reply"]})", R"({"data":{}})", "not json", R"("reply")", ""}) {
        EXPECT_EQ(answerTurn(bad), std::nullopt) << bad;
    }
}

TEST(AskKivoAITest, ConnectionDecode)
{
    struct Case
    {
        const char *body;
        std::optional<Connection> expected;
    };
    // Only "ready" is required, and it must be a JSON boolean: 1 and "true" are refused. A
    // missing, blank or misplaced label becomes "Kivo AI", and a blank blocker text becomes none.
    const std::vector<Case> cases{
        {R"({"ready":true})", Connection{true, u"Kivo AI"_s, std::nullopt}},
        {R"({"data":{"ready":false,"current":{"label":" Claude "},"blocker_text":" Connect one. "}})",
         Connection{false, u"Claude"_s, u"Connect one."_s}},
        {R"({"data":{"ready":true,"current":{"label":"  "},"blocker_text":"  "}})",
         Connection{true, u"Kivo AI"_s, std::nullopt}},
        {R"({"ready":true,"current":"Claude"})", Connection{true, u"Kivo AI"_s, std::nullopt}},
        {R"({"data":{"ready":1}})", std::nullopt},
        {R"({"data":{"ready":"true"}})", std::nullopt},
        {R"({"data":{}})", std::nullopt},
        {R"({"data":[{"ready":true}]})", std::nullopt},
        {R"(true)", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Connection::decode(c.body), c.expected) << c.body;
}

TEST(AskKivoAITest, ReadTurnsKeepsOnlyWholeTurns)
{
    const QByteArray saved = R"([
        7,
        {"role":"user"},
        {"role":"system","content":"x"},
        {"role":"user","content":""},
        {"role":"user","content":"  "},
        {"role":"assistant","content":"A","followUps":["1","","2","3","4"],"answeredBy":""},
        {"role":"assistant","content":"B","followUps":"next","answeredBy":5},
        {"role":"assistant","content":"C","followUps":[1,"x"]}
    ])";
    // Saved text is not trimmed: blanks count as content and an empty answerer is kept, while an
    // empty content drops the turn. Five follow-ups are cut to the first three, "1", "" and "2". A
    // field of the wrong type is read as absent.
    const QList<Turn> expected{
        asked(u"  "_s),
        answer(u"A"_s, u""_s, {u"1"_s, u""_s, u"2"_s}),
        {Role::assistant, u"B"_s, std::nullopt, std::nullopt},
        answer(u"C"_s, std::nullopt, {u"x"_s}),
    };
    EXPECT_EQ(readTurns(saved), expected);

    // No saved bytes, unreadable bytes and a single object instead of a list all give an empty
    // conversation.
    EXPECT_TRUE(readTurns(std::nullopt).isEmpty());
    EXPECT_TRUE(readTurns(QByteArray("not json")).isEmpty());
    EXPECT_TRUE(readTurns(QByteArray(R"({"role":"user","content":"q"})")).isEmpty());
}

TEST(AskKivoAITest, SavedTurnsRoundTripAndKeepTheLastThirty)
{
    QList<Turn> turns;
    for (int i = 0; i < 35; ++i)
        turns.append(i % 2 ? answer(u"a%1"_s.arg(i), u"Kivo AI"_s, {}) : asked(u"q%1"_s.arg(i)));
    const QByteArray written = writeTurns(turns);
    const QList<Turn> read = readTurns(written);
    // Of 35 turns the last 30 are written, so the first five are missing and reading starts with
    // a5.
    EXPECT_EQ(read, turns.sliced(5));

    // Absent fields are left out; an answer's empty list stays a list.
    const auto objects = parseJSON(writeTurns({asked(u"q"_s), answer(u"a"_s)}))->toArray();
    EXPECT_EQ(objects.at(0).toObject().keys(), (QStringList{u"content"_s, u"role"_s}));
    EXPECT_EQ(objects.at(1).toObject().value(u"followUps"_s), QJsonArray{});
    EXPECT_FALSE(objects.at(1).toObject().contains(u"answeredBy"_s));
}

TEST(AskKivoAITest, Blocks)
{
    struct Case
    {
        QString text;
        QList<Block> expected;
    };
    // Blank lines do not end a list, but prose does, so "- a", prose, "- b" gives two lists. A
    // marker needs a space after it, which leaves "*star", "-" and "12.5 percent" as paragraphs.
    // Spaces and tabs are trimmed at both ends, a carriage return is not, and the asterisks around
    // bold text are removed.
    const std::vector<Case> cases{
        {u"Spend rose.\n\n- Pause A\n\n- Scale B\nThat is all."_s,
         {Paragraph{u"Spend rose."_s}, Bullets{{u"Pause A"_s, u"Scale B"_s}}, Paragraph{u"That is all."_s}}},
        {u"1. One\n2) Two\n• Three\n* Four"_s, {Bullets{{u"One"_s, u"Two"_s, u"Three"_s, u"Four"_s}}}},
        {u"**Bold line**\n*star\n-\n12.5 percent"_s,
         {Paragraph{u"Bold line"_s}, Paragraph{u"*star"_s}, Paragraph{u"-"_s}, Paragraph{u"12.5 percent"_s}}},
        {u"\t  First  \nSecond\r\n  - item \t"_s,
         {Paragraph{u"First"_s}, Paragraph{u"Second\r"_s}, Bullets{{u"item"_s}}}},
        {u"- a\nprose\n- b"_s, {Bullets{{u"a"_s}}, Paragraph{u"prose"_s}, Bullets{{u"b"_s}}}},
        {u"\n  \n\t\n"_s, {}},
        {u""_s, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(blocks(c.text), c.expected) << c.text.toStdString();
}

TEST(AskKivoAITest, QuestionIsTrimmedAndCut)
{
    // A question of nothing but white space comes back empty.
    EXPECT_EQ(AskKivoAI::question(u" \n\t "_s), QString());
    EXPECT_EQ(AskKivoAI::question(u"  Why?\n"_s), u"Why?"_s);
    // The limit is the same 6000 as for content in the chat request.
    EXPECT_EQ(AskKivoAI::question(QString(7000, u'x')).size(), 6000);
}

TEST(AskKivoAITest, AnAnswerOfMillionsOfCharactersIsBoundedAtDecoding)
{
    // Ten characters repeated 200,000 times make two million, and the follow-up below is just as
    // long.
    const QString huge = u"- A point\n"_s.repeated(200'000);
    const QJsonObject reply{{u"reply"_s, huge}, {u"follow_ups"_s, QJsonArray{QString(2'000'000, u'f')}}};
    const auto turn = answerTurn(QJsonDocument(QJsonObject{{u"data"_s, reply}}).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(turn);
    // An upper limit is checked, not an exact size, as trimming may take a little more off. The
    // start of the text must survive the cut.
    EXPECT_LE(turn->content.size(), ServiceText::bound);
    EXPECT_TRUE(turn->content.startsWith(u"- A point\n"_s));
    ASSERT_TRUE(turn->followUps);
    // A follow-up that is too long is shortened, not left out.
    ASSERT_EQ(turn->followUps->size(), 1);
    EXPECT_LE(turn->followUps->first().size(), ServiceText::bound);
}
