/*
 * Runs a real PelorinAccount on a fake page and a manual clock, and checks that
 * SignedInMenuBarAccount passes on its session state, brands and request object, and signals
 * changes on the way.
 */
#include "menubar/SignedInMenuBarAccount.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using namespace std::chrono_literals;

TEST(SignedInMenuBarAccountTest, FollowsTheAccount)
{
    test::ManualClock clock;
    auto *page = new test::FakeAccountPage;
    page->responder = [](const test::FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
        if (call.path() == "/auth/me"_L1)
            return test::fetchResult(200, R"({"id":"u1","name":"Ana","email":"ana@example.com"})");
        if (call.path() == "/brands"_L1)
            return test::fetchResult(200, R"({"data":[{"brand_id":"b1","name":"One"}]})");
        return std::nullopt;
    };
    PelorinAccount account(page, PelorinAccount::SessionTiming{}, clock);
    SignedInMenuBarAccount menuBar(account);
    int changes = 0;
    QObject::connect(&menuBar, &MenuBarAccount::changed, [&changes] { ++changes; });

    // The page has not finished loading, so the session is still restoring; the load and one
    // second of clock time bring the sign-in through.
    EXPECT_EQ(menuBar.sessionState(), AccountSessionState::restoring);
    page->finishLoad();
    clock.advance(1s);
    EXPECT_EQ(menuBar.sessionState(), AccountSessionState::signedIn);
    ASSERT_EQ(menuBar.brands().size(), 1);
    EXPECT_EQ(menuBar.brands()[0].brandID, u"b1"_s);
    EXPECT_GE(changes, 2);
    // Compares addresses: the menu bar must use the account's own request object, not a second
    // one.
    EXPECT_EQ(&menuBar.api(), static_cast<APIReading *>(&account.requests()));
}

} // namespace
} // namespace kivo
