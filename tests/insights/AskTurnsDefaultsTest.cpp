/*
 * Checks how conversations are laid out in the saved defaults: a JSON object under one key leads
 * from user id to business id to the conversation's text, cut to its last thirty turns. Saving one
 * conversation must leave its neighbours alone, saving an empty one removes it, and a read may
 * also move a conversation over from the earlier key, which has no user level. Tests reach into
 * the raw defaults to plant old or damaged values and to see what is left.
 */
#include "insights/AskTurnsDefaults.h"
#include "insights/AskTurnsMemory.h"

#include "support/MemoryDefaults.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::AskKivoAI;
using namespace Qt::StringLiterals;

namespace {

// Even positions are questions and odd ones answers, numbered from 0, so conversation(3) is q0,
// a1, q2. The number in the text shows which turns survived a cut.
QList<Turn> conversation(int count)
{
    QList<Turn> turns;
    for (int i = 0; i < count; ++i) {
        if (i % 2)
            turns.append({Role::assistant, u"a%1"_s.arg(i), u"Kivo AI"_s, QStringList{u"next"_s}});
        else
            turns.append({Role::user, u"q%1"_s.arg(i), std::nullopt, std::nullopt});
    }
    return turns;
}

} // namespace

TEST(AskTurnsDefaultsTest, EachUserAndBusinessKeepsItsLastThirtyTurnsUnderTheKey)
{
    test::MemoryDefaults defaults;
    AskTurnsDefaults saved(defaults);
    saved.save(conversation(35), u"u1"_s, u"b1"_s);
    saved.save(conversation(2), u"u1"_s, u"b2"_s);
    saved.save(conversation(3), u"u2"_s, u"b1"_s);

    // Keeping the last 30 of 35 turns drops the first 5, so the kept part begins with the answer
    // a5 and not with a question.
    EXPECT_EQ(saved.turns(u"u1"_s, u"b1"_s), conversation(35).sliced(5));
    EXPECT_EQ(saved.turns(u"u1"_s, u"b2"_s), conversation(2));
    EXPECT_EQ(saved.turns(u"u2"_s, u"b1"_s), conversation(3));
    EXPECT_TRUE(saved.turns(u"u1"_s, u"b3"_s).isEmpty());
    EXPECT_TRUE(saved.turns(u"u2"_s, u"b2"_s).isEmpty());

    // One object under "ask.turns.v2" from user id to an object from business id to the
    // conversation's JSON text.
    const QJsonObject users = defaults.values.value(u"ask.turns.v2"_s).toObject();
    EXPECT_EQ(users.keys(), (QStringList{u"u1"_s, u"u2"_s}));
    EXPECT_EQ(users.value(u"u1"_s).toObject().keys(), (QStringList{u"b1"_s, u"b2"_s}));
    // The exact text is compared: keys come in alphabetical order, as QJsonObject sorts them, and
    // a question's absent fields are left out instead of written as null.
    EXPECT_EQ(
        users.value(u"u1"_s).toObject().value(u"b2"_s).toString(),
        uR"([{"content":"q0","role":"user"},{"answeredBy":"Kivo AI","content":"a1","followUps":["next"],"role":"assistant"}])"_s);
    EXPECT_FALSE(defaults.values.contains(u"ask.turns.v1"_s));

    // A new store over the same defaults, as after a restart, reads the same.
    EXPECT_EQ(AskTurnsDefaults(defaults).turns(u"u1"_s, u"b2"_s), conversation(2));
}

TEST(AskTurnsDefaultsTest, SavingNothingRemovesOnlyThatConversation)
{
    test::MemoryDefaults defaults;
    AskTurnsDefaults saved(defaults);
    saved.save(conversation(3), u"u1"_s, u"b1"_s);
    saved.save(conversation(4), u"u1"_s, u"b2"_s);
    saved.save(conversation(5), u"u2"_s, u"b1"_s);
    saved.save({}, u"u1"_s, u"b1"_s);

    const QJsonObject users = defaults.values.value(u"ask.turns.v2"_s).toObject();
    EXPECT_EQ(users.value(u"u1"_s).toObject().keys(), QStringList{u"b2"_s});
    EXPECT_EQ(saved.turns(u"u2"_s, u"b1"_s), conversation(5));
    saved.save({}, u"u1"_s, u"b2"_s);
    // Once its last conversation is gone the user's own entry goes too, so no empty object stays
    // behind.
    EXPECT_EQ(defaults.values.value(u"ask.turns.v2"_s).toObject().keys(), QStringList{u"u2"_s});
}

TEST(AskTurnsDefaultsTest, AConversationKeptByBusinessAloneGoesToTheFirstUserWhoOpensIt)
{
    test::MemoryDefaults defaults;
    defaults.values.insert(u"ask.turns.v1"_s, QJsonObject{{u"b1"_s, QString::fromUtf8(writeTurns(conversation(2)))},
                                                          {u"b2"_s, QString::fromUtf8(writeTurns(conversation(3)))}});
    AskTurnsDefaults saved(defaults);
    EXPECT_EQ(saved.turns(u"u1"_s, u"b1"_s), conversation(2));
    // Taken over: kept under its user, and no longer anyone's to take.
    EXPECT_EQ(defaults.values.value(u"ask.turns.v1"_s).toObject().keys(), QStringList{u"b2"_s});
    EXPECT_TRUE(saved.turns(u"u2"_s, u"b1"_s).isEmpty());
    EXPECT_EQ(AskTurnsDefaults(defaults).turns(u"u1"_s, u"b1"_s), conversation(2));

    // A user's own conversation comes first; the last one taken leaves no earlier key.
    saved.save(conversation(1), u"u2"_s, u"b2"_s);
    EXPECT_EQ(saved.turns(u"u2"_s, u"b2"_s), conversation(1));
    // u2 read their own turns, so the earlier copy of b2 was not used up and u1 can still take it.
    EXPECT_TRUE(defaults.values.contains(u"ask.turns.v1"_s));
    EXPECT_EQ(saved.turns(u"u1"_s, u"b2"_s), conversation(3));
    EXPECT_FALSE(defaults.values.contains(u"ask.turns.v1"_s));
}

TEST(AskTurnsDefaultsTest, DamagedValuesReadAsNoConversationAndAreReplaced)
{
    test::MemoryDefaults defaults;
    AskTurnsDefaults saved(defaults);
    // Under u1 sit a number, text that is not JSON, a JSON object where a list is needed, and one
    // sound conversation; u2's whole entry is text. Each kind of damage reads as empty.
    defaults.values.insert(u"ask.turns.v2"_s,
                           QJsonObject{{u"u1"_s, QJsonObject{{u"number"_s, 3},
                                                             {u"text"_s, u"not json"_s},
                                                             {u"object"_s, uR"({"role":"user","content":"q"})"_s},
                                                             {u"kept"_s, uR"([{"role":"user","content":"q"}])"_s}}},
                                       {u"u2"_s, u"not an object"_s}});
    for (const QString &id : {u"number"_s, u"text"_s, u"object"_s})
        EXPECT_TRUE(saved.turns(u"u1"_s, id).isEmpty()) << id.toStdString();
    EXPECT_TRUE(saved.turns(u"u2"_s, u"kept"_s).isEmpty());
    saved.save(conversation(1), u"u1"_s, u"number"_s);
    EXPECT_EQ(saved.turns(u"u1"_s, u"number"_s), conversation(1));
    // Replacing the damaged entry must not cost its sound neighbour.
    EXPECT_EQ(saved.turns(u"u1"_s, u"kept"_s).size(), 1);
    saved.save(conversation(1), u"u2"_s, u"b1"_s);
    EXPECT_EQ(saved.turns(u"u2"_s, u"b1"_s), conversation(1));

    // A value under the key that is no object at all starts afresh.
    defaults.values.insert(u"ask.turns.v2"_s, u"garbage"_s);
    EXPECT_TRUE(saved.turns(u"u1"_s, u"kept"_s).isEmpty());
    saved.save(conversation(2), u"u1"_s, u"b1"_s);
    EXPECT_EQ(saved.turns(u"u1"_s, u"b1"_s), conversation(2));
}

TEST(AskTurnsDefaultsTest, MemoryStoreKeepsTheLastThirty)
{
    AskTurnsMemory memory;
    // The in-memory store follows the same limit and the same split by user, so tests that run on
    // it see the same trimming as with the defaults.
    memory.save(conversation(35), u"u1"_s, u"b1"_s);
    EXPECT_EQ(memory.turns(u"u1"_s, u"b1"_s), conversation(35).sliced(5));
    EXPECT_TRUE(memory.turns(u"u2"_s, u"b1"_s).isEmpty());
    memory.save({}, u"u1"_s, u"b1"_s);
    EXPECT_TRUE(memory.turns(u"u1"_s, u"b1"_s).isEmpty());
    EXPECT_TRUE(memory.turns(u"u1"_s, u"other"_s).isEmpty());
}
