#include "ads/VerdictLook.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(VerdictLookTest, VerdictsInOneColour)
{
    EXPECT_FALSE(verdictLook(std::nullopt).has_value());
    EXPECT_EQ(verdictLook(AdRow::Verdict::winner),
              (VerdictLook{ConnectionDot::ok, QStringLiteral("Winner"), ColorToken::positive}));
    EXPECT_EQ(verdictLook(AdRow::Verdict::wasting),
              (VerdictLook{ConnectionDot::problem, QStringLiteral("Wasting money"), ColorToken::negative}));
}
