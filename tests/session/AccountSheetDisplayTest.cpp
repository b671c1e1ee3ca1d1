#include "session/AccountSheetDisplay.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

TEST(AccountSheetDisplayTest, SaysWhoIsSignedInElseWhatTheSessionIsDoing)
{
    const User user{QStringLiteral("u1"), QStringLiteral("Asha"), QStringLiteral("asha@example.com"), std::nullopt};
    const QString detail = QStringLiteral("Checking your saved Kivo Ads session…");

    const AccountSheetDisplay signedIn =
        AccountSheetDisplay::of(user, AccountSessionState::signedIn, detail, std::nullopt);
    EXPECT_EQ(signedIn.title, QStringLiteral("Kivo Ads account"));
    EXPECT_EQ(signedIn.status, QStringLiteral("Signed in as asha@example.com"));
    EXPECT_FALSE(signedIn.restoring);
    EXPECT_EQ(signedIn.error, std::nullopt);

    // A user kept through a restore is still named; the restore shows as progress.
    const AccountSheetDisplay checking =
        AccountSheetDisplay::of(user, AccountSessionState::restoring, detail, std::nullopt);
    EXPECT_EQ(checking.status, QStringLiteral("Signed in as asha@example.com"));
    EXPECT_TRUE(checking.restoring);

    const AccountSheetDisplay nobody =
        AccountSheetDisplay::of(std::nullopt, AccountSessionState::restoring, detail, std::nullopt);
    EXPECT_EQ(nobody.status, detail);
    EXPECT_TRUE(nobody.restoring);

    for (const auto state :
         {AccountSessionState::signedIn, AccountSessionState::signedOut, AccountSessionState::unavailable}) {
        EXPECT_FALSE(AccountSheetDisplay::of(std::nullopt, state, detail, std::nullopt).restoring);
    }
}

TEST(AccountSheetDisplayTest, ShowsTheErrorAsItIs)
{
    const QString expired = QStringLiteral("Your session has expired. Sign in to Kivo Ads to continue.");
    const AccountSheetDisplay content = AccountSheetDisplay::of(
        std::nullopt, AccountSessionState::signedOut,
        QStringLiteral("Sign in once. Kivo Ads will keep your session on this computer."), expired);
    EXPECT_EQ(content.status, QStringLiteral("Sign in once. Kivo Ads will keep your session on this computer."));
    EXPECT_EQ(content.error, expired);
    // An email that looks like a placeholder is not filled again.
    const User odd{QStringLiteral("u2"), QString(), QStringLiteral("%@@example.com"), std::nullopt};
    EXPECT_EQ(AccountSheetDisplay::of(odd, AccountSessionState::signedIn, QString(), std::nullopt).status,
              QStringLiteral("Signed in as %@@example.com"));
}

} // namespace
