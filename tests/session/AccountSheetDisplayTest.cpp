/*
 * Checks the texts of the account sheet, which AccountSheetDisplay::of derives from the user, the
 * session state, a detail text and an optional error. A known user decides the status line, and
 * without one the detail takes its place. The restoring flag follows the state, whether or not a
 * user is known.
 */
#include "session/AccountSheetDisplay.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

TEST(AccountSheetDisplayTest, SaysWhoIsSignedInElseWhatTheSessionIsDoing)
{
    const User user{u"u1"_s, u"Asha"_s, u"asha@example.com"_s, std::nullopt};
    const QString detail = u"Checking your saved Kivo Ads session…"_s;

    const AccountSheetDisplay signedIn =
        AccountSheetDisplay::of(user, AccountSessionState::signedIn, detail, std::nullopt);
    EXPECT_EQ(signedIn.title, u"Kivo Ads account"_s);
    EXPECT_EQ(signedIn.status, u"Signed in as asha@example.com"_s);
    EXPECT_FALSE(signedIn.restoring);
    EXPECT_EQ(signedIn.error, std::nullopt);

    // A user kept through a restore is still named; the restore shows as progress.
    const AccountSheetDisplay checking =
        AccountSheetDisplay::of(user, AccountSessionState::restoring, detail, std::nullopt);
    EXPECT_EQ(checking.status, u"Signed in as asha@example.com"_s);
    EXPECT_TRUE(checking.restoring);

    const AccountSheetDisplay nobody =
        AccountSheetDisplay::of(std::nullopt, AccountSessionState::restoring, detail, std::nullopt);
    EXPECT_EQ(nobody.status, detail);
    EXPECT_TRUE(nobody.restoring);

    for (const auto state :
         {AccountSessionState::signedIn, AccountSessionState::signedOut, AccountSessionState::unavailable}) {
        // Even signedIn without a user shows no progress; the missing user changes the status
        // text, not this flag.
        EXPECT_FALSE(AccountSheetDisplay::of(std::nullopt, state, detail, std::nullopt).restoring);
    }
}

TEST(AccountSheetDisplayTest, ShowsTheErrorAsItIs)
{
    const QString expired = u"Your session has expired. Sign in to Kivo Ads to continue."_s;
    const AccountSheetDisplay content =
        AccountSheetDisplay::of(std::nullopt, AccountSessionState::signedOut,
                                u"Sign in once. Kivo Ads will keep your session on this computer."_s, expired);
    // The error has its own field and does not push the detail out of the status line.
    EXPECT_EQ(content.status, u"Sign in once. Kivo Ads will keep your session on this computer."_s);
    EXPECT_EQ(content.error, expired);
    // An email that looks like a placeholder is not filled again.
    const User odd{u"u2"_s, QString(), u"%@@example.com"_s, std::nullopt};
    // The empty detail does not reach the status, because a known user takes precedence over it.
    EXPECT_EQ(AccountSheetDisplay::of(odd, AccountSessionState::signedIn, QString(), std::nullopt).status,
              u"Signed in as %@@example.com"_s);
}

} // namespace
