#include "kit/TextLocale.h"

#include "support/UserLocale.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(TextLocaleTest, EnglishWithTheUsersTerritory)
{
    const struct
    {
        QString user;
        QString name;
        QString count; // 1500 in Qt's locale of that name
    } cases[] = {
        {u"de_DE"_s, u"en_DE"_s, u"1.500"_s},
        // Qt has no English of Egypt or France; its en_US writes numbers as ICU's en_EG does.
        {u"ar_EG"_s, u"en_EG"_s, u"1,500"_s},
        {u"fr_FR"_s, u"en_FR"_s, u"1,500"_s},
        {u"hi_IN"_s, u"en_IN"_s, u"1,500"_s},
        {u"de"_s, u"en_DE"_s, u"1.500"_s},
        // English locales stay as they are.
        {u"en_US"_s, u"en_US"_s, u"1,500"_s},
        {u"en_GB"_s, u"en_GB"_s, u"1,500"_s},
        {u"en_IN"_s, u"en_IN"_s, u"1,500"_s},
        {u"C"_s, u"en_US"_s, u"1,500"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        EXPECT_EQ(TextLocale::nameFor(QLocale(c.user)), c.name);
        test::UserLocale user(c.user);
        EXPECT_EQ(TextLocale::name(), c.name);
        EXPECT_EQ(TextLocale::qt().language(), QLocale::English);
        EXPECT_EQ(TextLocale::qt().toString(1500), c.count);
    }
}
