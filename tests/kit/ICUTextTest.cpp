#include "kit/ICUText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(ICUTextTest, CarriesEveryCodeUnitBothWays)
{
    // Surrogate pairs, a combining mark and an inner NUL keep their length and order.
    const QString text = u"₹ 1 \U0001F600 e\u0301 "_s + QChar(u'\0') + u"end"_s;
    const icu::UnicodeString bridged = toICU(text);
    EXPECT_EQ(bridged.length(), text.size());
    EXPECT_EQ(bridged.char32At(4), 0x1F600);
    EXPECT_EQ(fromICU(bridged), text);
    EXPECT_TRUE(fromICU(icu::UnicodeString()).isEmpty());
}
