/*
 * Checks that no verdict gives no look, and that winner and wasting each get a matching dot, label
 * and colour.
 */
#include "ads/VerdictLook.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(VerdictLookTest, VerdictsInOneColour)
{
    EXPECT_FALSE(verdictLook(std::nullopt).has_value());
    EXPECT_EQ(verdictLook(AdRow::Verdict::winner), (VerdictLook{ConnectionDot::ok, u"Winner"_s, ColorToken::positive}));
    EXPECT_EQ(verdictLook(AdRow::Verdict::wasting),
              (VerdictLook{ConnectionDot::problem, u"Wasting money"_s, ColorToken::negative}));
}
