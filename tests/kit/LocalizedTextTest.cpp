#include "kit/LocalizedText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using kivo::localizedText;

TEST(LocalizedTextTest, FillsPlaceholdersInOnePass)
{
    struct Case
    {
        QString key;
        QStringList arguments;
        QString expected;
    };
    const Case cases[] = {
        {u"Signed in as %@"_s, {u"Ana"_s}, u"Signed in as Ana"_s},
        {u"Signed in as %@"_s, {u"3"_s}, u"Signed in as 3"_s},
        // An argument that itself holds a placeholder is not filled again.
        {u"%@ and %@"_s, {u"%@"_s, u"b"_s}, u"%@ and b"_s},
        {u"100%% of %@"_s, {u"x"_s}, u"100% of x"_s},
        // Without arguments the text stays exactly as written.
        {u"100%% sure, 5% off"_s, {}, u"100%% sure, 5% off"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localizedText(c.key, c.arguments), c.expected) << c.key.toStdString();
}
