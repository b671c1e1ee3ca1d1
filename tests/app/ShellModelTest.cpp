/*
 * Checks what the shell model makes of the saved workspace and the account: its period, its
 * business, its reload key, and when it saves or signals a change. The tests build their own shell
 * over the fixture's fakes, since a saved period has to be in place before the shell is
 * constructed. After that they change the fakes or call the shell's setters and read the same
 * shell again, so its answers must follow the current state.
 */
#include "app/ShellModel.h"

#include "shell/ShellFakes.h"
#include "support/ManualClock.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using State = AccountSessionState;

namespace {

const Brand one{u"b1"_s, u"One"_s, std::nullopt, std::nullopt};
const Brand two{u"b2"_s, u"Two"_s, std::nullopt, std::nullopt};
const Brand three{u"b3"_s, u"Three & Co"_s, std::nullopt, std::nullopt};

// The fakes and the clock belong to the fixture and the shells are locals of the tests, so what a
// shell refers to outlives it.
class ShellModelTest : public ::testing::Test
{
protected:
    test::FakeShellWorkspace workspace;
    test::FakeShellAccount account;
    test::ManualClock clock;
};

} // namespace

TEST_F(ShellModelTest, StartsOnHomeWithTheSavedPeriodWhenItIsOneOfTheThree)
{
    // Pairs of saved and expected days: 1, 7 and 30 are kept, while 90, 0, -1 and no saved value
    // fall back to 7.
    for (const auto &[savedDays, expected] :
         {std::pair<std::optional<int>, int>{1, 1}, {7, 7}, {30, 30}, {90, 7}, {0, 7}, {-1, 7}, {std::nullopt, 7}}) {
        workspace.savedDays = savedDays;
        test::TestSeams seams;
        ShellModel shell(workspace, account, seams, clock);
        // The -99 appears only in the failure message and marks "nothing saved"; -1 would not do,
        // as it is one of the cases.
        EXPECT_EQ(shell.days(), expected) << savedDays.value_or(-99);
        EXPECT_EQ(shell.section(), ShellSection::home);
        EXPECT_EQ(shell.plan(), std::nullopt);
        EXPECT_EQ(shell.connectionHealth(), std::nullopt);
        EXPECT_FALSE(shell.showingSwitcher());
    }
}

TEST_F(ShellModelTest, SetDaysTakesOnlyANewReportPeriodAndSavesIt)
{
    test::TestSeams seams;
    ShellModel shell(workspace, account, seams, clock);
    int changed = 0;
    QObject::connect(&shell, &ShellModel::changed, [&] { ++changed; });
    // 90, 0 and -7 are not report periods. The last value, 7, is one, but it is already the
    // current period, so it must neither save nor signal.
    for (int ignored : {90, 0, -7, 7}) {
        shell.setDays(ignored);
        EXPECT_EQ(shell.days(), 7);
    }
    EXPECT_EQ(workspace.reportPeriodSaves, 0);
    EXPECT_EQ(changed, 0);

    shell.setDays(30);
    EXPECT_EQ(shell.days(), 30);
    EXPECT_EQ(workspace.savedDays, 30);
    EXPECT_EQ(workspace.reportPeriodSaves, 1);
    EXPECT_EQ(changed, 1);
}

TEST_F(ShellModelTest, BusinessIsSavedElseWorkspaceBoundElseFirst)
{
    struct Case
    {
        const char *name;
        QList<Brand> brands;
        std::optional<QString> saved;
        std::optional<QString> bound;
        std::optional<Brand> expected;
    };
    const Case cases[] = {
        {"saved", {one, two, three}, u"b3"_s, u"b2"_s, three},
        {"saved one gone, bound", {one, two}, u"b9"_s, u"b2"_s, two},
        {"neither known", {one, two}, u"b9"_s, u"b8"_s, one},
        {"nothing saved", {one, two}, std::nullopt, std::nullopt, one},
        {"no businesses", {}, u"b1"_s, u"b1"_s, std::nullopt},
        {"ids compared exactly", {one}, u"B1"_s, std::nullopt, one},
    };
    test::TestSeams seams;
    ShellModel shell(workspace, account, seams, clock);
    // One shell serves all the cases. The saved and bound ids are set after signIn, so business()
    // has to use their values at the time of the call: with "b9" saved and "b2" bound, the unknown
    // "b9" is passed over and the result is two.
    for (const auto &c : cases) {
        account.signIn(c.brands);
        workspace.saved = c.saved;
        workspace.bound = c.bound;
        EXPECT_EQ(shell.business(), c.expected) << c.name;
    }
}

TEST_F(ShellModelTest, SelectBusinessSavesEveryTimeAndKeepsTheChoiceWhenTheSaveFails)
{
    account.signIn({one, two});
    test::TestSeams seams;
    ShellModel shell(workspace, account, seams, clock);
    int shellChanged = 0;
    int workspaceChanged = 0;
    QObject::connect(&shell, &ShellModel::changed, [&] { ++shellChanged; });
    QObject::connect(&workspace, &ShellWorkspace::changed, [&] { ++workspaceChanged; });

    shell.selectBusiness(u"b2"_s);
    // Choosing the current business again still saves and signals, hence the counts of 2; setDays,
    // by contrast, ignores a repeated value.
    shell.selectBusiness(u"b2"_s);
    EXPECT_EQ(shell.business(), two);
    EXPECT_EQ(workspace.saves, 2);
    EXPECT_EQ(shellChanged, 2);
    EXPECT_EQ(workspaceChanged, 2);
    EXPECT_EQ(workspace.error(), std::nullopt);

    // A failing save does not undo the choice: the business becomes one, the shell signals a third
    // time, and the workspace holds the error's text.
    workspace.saveFailure = std::make_exception_ptr(URLError(URLError::Code::unknown, u"Disk full."_s));
    shell.selectBusiness(u"b1"_s);
    EXPECT_EQ(shell.business(), one);
    EXPECT_EQ(workspace.error(), u"Disk full."_s);
    EXPECT_EQ(shellChanged, 3);

    // An id the account does not have is saved as it is; the selection falls back.
    workspace.saveFailure = nullptr;
    shell.selectBusiness(u"gone"_s);
    EXPECT_EQ(workspace.saved, u"gone"_s);
    EXPECT_EQ(shell.business(), one);
}

TEST_F(ShellModelTest, ReloadKeyJoinsStateBusinessPeriodAndSection)
{
    test::TestSeams seams;
    ShellModel shell(workspace, account, seams, clock);
    // The parts are session state, business id, days and section. A dash stands for no business,
    // as here before anyone has signed in.
    EXPECT_EQ(shell.reloadKey(), u"restoring|-|7|home"_s);
    account.signIn({one, two});
    EXPECT_EQ(shell.reloadKey(), u"signedIn|b1|7|home"_s);
    shell.setDays(30);
    shell.setSection(ShellSection::openIn);
    shell.selectBusiness(u"b2"_s);
    EXPECT_EQ(shell.reloadKey(), u"signedIn|b2|30|openIn"_s);
    // A known user whose session could not be checked keeps the window as it is.
    account.set(State::unavailable, true, {one, two});
    EXPECT_EQ(shell.reloadKey(), u"signedIn|b2|30|openIn"_s);
    // The flag makes the difference: with true, an unavailable session kept the "signedIn" key and
    // its business; with false, the key says "unavailable" and the business is a dash. Period and
    // section stay as chosen, here and after signing out.
    account.set(State::unavailable, false, {});
    EXPECT_EQ(shell.reloadKey(), u"unavailable|-|30|openIn"_s);
    account.set(State::signedOut, false, {});
    EXPECT_EQ(shell.reloadKey(), u"signedOut|-|30|openIn"_s);
}
