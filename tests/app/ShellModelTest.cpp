#include "app/ShellModel.h"

#include "shell/ShellFakes.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kivo;
using State = AccountSessionState;

namespace {

const Brand one{QStringLiteral("b1"), QStringLiteral("One"), std::nullopt, std::nullopt};
const Brand two{QStringLiteral("b2"), QStringLiteral("Two"), std::nullopt, std::nullopt};
const Brand three{QStringLiteral("b3"), QStringLiteral("Three & Co"), std::nullopt, std::nullopt};

class ShellModelTest : public ::testing::Test
{
protected:
    test::FakeShellWorkspace workspace;
    test::FakeShellAccount account;
    test::ManualClock clock;
};

} // namespace

TEST_F(ShellModelTest, StartsOnHomeWithTheAccountsPeriodWhenItIsOneOfTheThree)
{
    for (const auto &[accountDays, expected] : {std::pair{1, 1}, {7, 7}, {30, 30}, {90, 7}, {0, 7}, {-1, 7}}) {
        account.setDays(accountDays);
        ShellModel shell(workspace, account, clock);
        EXPECT_EQ(shell.days(), expected) << accountDays;
        EXPECT_EQ(shell.section(), ShellSection::home);
        EXPECT_EQ(shell.plan(), std::nullopt);
        EXPECT_EQ(shell.connectionHealth(), std::nullopt);
        EXPECT_FALSE(shell.showingSwitcher());
    }
}

TEST_F(ShellModelTest, SetDaysTakesOnlyANewReportPeriodAndSavesIt)
{
    ShellModel shell(workspace, account, clock);
    int changed = 0;
    QObject::connect(&shell, &ShellModel::changed, [&] { ++changed; });
    for (int ignored : {90, 0, -7, 7}) {
        shell.setDays(ignored);
        EXPECT_EQ(shell.days(), 7);
    }
    EXPECT_EQ(workspace.reportPeriodSaves, 0);
    EXPECT_EQ(changed, 0);

    shell.setDays(30);
    EXPECT_EQ(shell.days(), 30);
    EXPECT_EQ(account.days(), 30);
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
        {"saved", {one, two, three}, QStringLiteral("b3"), QStringLiteral("b2"), three},
        {"saved one gone, bound", {one, two}, QStringLiteral("b9"), QStringLiteral("b2"), two},
        {"neither known", {one, two}, QStringLiteral("b9"), QStringLiteral("b8"), one},
        {"nothing saved", {one, two}, std::nullopt, std::nullopt, one},
        {"no businesses", {}, QStringLiteral("b1"), QStringLiteral("b1"), std::nullopt},
        {"ids compared exactly", {one}, QStringLiteral("B1"), std::nullopt, one},
    };
    ShellModel shell(workspace, account, clock);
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
    ShellModel shell(workspace, account, clock);
    int shellChanged = 0;
    int workspaceChanged = 0;
    QObject::connect(&shell, &ShellModel::changed, [&] { ++shellChanged; });
    QObject::connect(&workspace, &ShellWorkspace::changed, [&] { ++workspaceChanged; });

    shell.selectBusiness(QStringLiteral("b2"));
    shell.selectBusiness(QStringLiteral("b2"));
    EXPECT_EQ(shell.business(), two);
    EXPECT_EQ(workspace.saves, 2);
    EXPECT_EQ(shellChanged, 2);
    EXPECT_EQ(workspaceChanged, 2);
    EXPECT_EQ(workspace.error(), std::nullopt);

    workspace.saveFailure = std::make_exception_ptr(URLError(URLError::Code::unknown, QStringLiteral("Disk full.")));
    shell.selectBusiness(QStringLiteral("b1"));
    EXPECT_EQ(shell.business(), one);
    EXPECT_EQ(workspace.error(), QStringLiteral("Disk full."));
    EXPECT_EQ(shellChanged, 3);

    // An id the account does not have is saved as it is; the selection falls back.
    workspace.saveFailure = nullptr;
    shell.selectBusiness(QStringLiteral("gone"));
    EXPECT_EQ(workspace.saved, QStringLiteral("gone"));
    EXPECT_EQ(shell.business(), one);
}

TEST_F(ShellModelTest, ReloadKeyJoinsStateBusinessPeriodAndSection)
{
    ShellModel shell(workspace, account, clock);
    EXPECT_EQ(shell.reloadKey(), QStringLiteral("restoring|-|7|home"));
    account.signIn({one, two});
    EXPECT_EQ(shell.reloadKey(), QStringLiteral("signedIn|b1|7|home"));
    shell.setDays(30);
    shell.setSection(ShellSection::openIn);
    shell.selectBusiness(QStringLiteral("b2"));
    EXPECT_EQ(shell.reloadKey(), QStringLiteral("signedIn|b2|30|openIn"));
    account.set(State::unavailable, true, {one, two});
    EXPECT_EQ(shell.reloadKey(), QStringLiteral("unavailable|b2|30|openIn"));
    account.set(State::signedOut, false, {});
    EXPECT_EQ(shell.reloadKey(), QStringLiteral("signedOut|-|30|openIn"));
}
