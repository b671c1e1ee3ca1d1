#include "kit/ServiceText.h"
#include "kit/UserCharacters.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

TEST(ServiceTextTest, KeptTextsLoseWhatWouldTurnOrHideThem)
{
    struct Case
    {
        QString sent;
        QString kept;
    };
    const Case cases[] = {
        {u"Spend rose"_s, u"Spend rose"_s},
        {u"Lines\nand\ttabs"_s, u"Lines\nand\ttabs"_s},
        // An override, an embedding and an isolate would turn the rest of a row around.
        {u"abc\u202Edef"_s, u"abcdef"_s},
        {u"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069"_s, u"abcdefg"_s},
        // Marks of direction stay: they turn nothing beside them.
        {u"a\u200Fb"_s, u"a\u200Fb"_s},
        {u"a\u0000b\u0007c\u001Bd\u007Fe\u0085f\u009Fg"_s, u"abcdefg"_s},
        {u"one\r\ntwo\rthree\r"_s, u"one\ntwo\nthree\n"_s},
        {QString(), QString()},
    };
    for (const Case &each : cases)
        EXPECT_EQ(ServiceText::kept(each.sent), each.kept) << each.sent.toStdString();
}

TEST(ServiceTextTest, LongTextsAreCutBetweenWholeCharacters)
{
    const QString exact(ServiceText::bound, u'a');
    EXPECT_TRUE(ServiceText::kept(exact).isSharedWith(exact));
    // A real text of many-unit characters is kept whole however many code units it takes.
    const QString family = u"👨‍👩‍👧"_s;
    EXPECT_EQ(ServiceText::kept(family.repeated(7000)), family.repeated(7000));

    const QString thumb = u"👍🏽"_s; // one character, four code units
    const QString accented = u"e\u0301"_s;
    for (const QString &unit : {u"a"_s, thumb, accented, u"😀"_s}) {
        for (qsizetype offset : {0, 1, 2, 3}) {
            const QString text = QString(offset, u'x') + unit.repeated(2'000'000 / unit.size());
            const QString kept = ServiceText::kept(text);
            EXPECT_EQ(UserCharacters::count(kept), ServiceText::bound) << offset;
            ASSERT_TRUE(kept.endsWith(u'…'));
            // What stands before the cut is whole characters of the text.
            const QString body = kept.chopped(1).mid(offset);
            EXPECT_EQ(body, unit.repeated(body.size() / unit.size())) << offset;
        }
    }
    // One character of millions of marks is cut between its code points, early.
    const QString marks = u"a"_s + QString(2'000'000, QChar(0x0301));
    EXPECT_LT(ServiceText::kept(marks).size(), 10 * ServiceText::bound);
}

TEST(ServiceTextTest, EveryTextOfAParsedAnswerIsKept)
{
    const QString huge(2'000'000, u'w');
    QJsonObject inner{{u"title"_s, u"Sales \u202Efell"_s}, {u"list"_s, QJsonArray{huge, u"ok"_s, 12}}};
    const QJsonObject answer{{u"data"_s, inner}, {u"plain"_s, u"plain"_s}, {u"flag"_s, true}};
    const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);

    const auto parsed = parseJSON(body, true);
    ASSERT_TRUE(parsed);
    const QJsonObject data = parsed->toObject().value(u"data"_s).toObject();
    EXPECT_EQ(data.value(u"title"_s).toString(), u"Sales fell"_s);
    const QJsonArray list = data.value(u"list"_s).toArray();
    EXPECT_EQ(list.at(0).toString().size(), ServiceText::bound);
    EXPECT_EQ(list.at(1).toString(), u"ok"_s);
    EXPECT_EQ(list.at(2).toInt(), 12);
    EXPECT_EQ(parsed->toObject().value(u"plain"_s).toString(), u"plain"_s);
    EXPECT_TRUE(parsed->toObject().value(u"flag"_s).toBool());

    // Escaped forms are the same characters.
    EXPECT_EQ(ViewJSON::string(*parseJSON(R"("a\u202eb\u0000c\r\nd")", true)), u"abc\nd"_s);
    EXPECT_EQ(ViewJSON::string(*parseJSON(R"("\u20b9 12\u000a\u0085\u2067x")", true)), u"₹ 12\nx"_s);
}
