#include "kit/UserCharacters.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

TEST(UserCharactersTest, ShortenedCutsAfterWholeCharacters)
{
    const QString thumb = u"👍🏽"_s; // one character, four code units
    const QString combined = u"e\u0301"_s;
    struct Case
    {
        QString text;
        qsizetype limit;
        QString shown;
    };
    const Case cases[] = {
        {QString(), 3, QString()},
        {u"abc"_s, 3, u"abc"_s},
        {u"abcd"_s, 3, u"abc…"_s},
        {thumb.repeated(4), 3, thumb.repeated(3) + u'…'},
        {combined.repeated(3), 3, combined.repeated(3)},
        {combined.repeated(5), 2, combined.repeated(2) + u'…'},
        // A character longer than the cut looks ahead for is cut between its code points.
        {(u"a"_s + QString(20, QChar(0x0301))).repeated(3), 2, u"a"_s + QString(16, QChar(0x0301)) + u'…'},
    };
    for (const Case &each : cases)
        EXPECT_EQ(UserCharacters::shortened(each.text, each.limit), each.shown) << each.text.size();
}
