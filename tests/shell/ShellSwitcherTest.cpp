#include "support/ShellFixture.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using Target = QuickSwitcher::Target;

namespace {

const Brand one{u"b1"_s, u"One"_s, std::nullopt, std::nullopt};
const Brand two{u"b2"_s, u"Two"_s, std::nullopt, std::nullopt};
const QUuid desk = QUuid::fromString(u"{6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab}"_s);

class ShellSwitcherTest : public test::ShellFixture
{
protected:
    ShellSwitcherTest()
    {
        workspace.named = {{desk, u"Main"_s}};
        account.signIn({one, two});
        shell.setSection(ShellSection::ads);
        shell.setShowingSwitcher(true);
    }
};

} // namespace

TEST_F(ShellSwitcherTest, ItemsListTheWorkspacesAndTheBusinessNotSelected)
{
    const auto items = shell.switcherItems();
    ASSERT_EQ(items.size(), 9 + 1 + 1);
    EXPECT_EQ(items.at(9).target, Target::toWorkspace(desk));
    EXPECT_EQ(items.at(10).target, Target::toBusiness(two.brandID));

    account.signIn({});
    EXPECT_EQ(shell.switcherItems().size(), 9 + 1);
}

TEST_F(ShellSwitcherTest, EveryChoiceClosesThePaletteFirst)
{
    shell.perform(Target::toSection(ShellSection::brain));
    EXPECT_FALSE(shell.showingSwitcher());
    EXPECT_EQ(shell.section(), ShellSection::brain);

    shell.setShowingSwitcher(true);
    shell.perform(Target::toWorkspace(desk));
    EXPECT_FALSE(shell.showingSwitcher());
    EXPECT_EQ(workspace.selectedWorkspace, desk);
    EXPECT_EQ(shell.section(), ShellSection::openIn);

    shell.setShowingSwitcher(true);
    shell.perform(Target::toBusiness(two.brandID));
    EXPECT_FALSE(shell.showingSwitcher());
    EXPECT_EQ(shell.section(), ShellSection::openIn) << "a business keeps the section";
    EXPECT_EQ(shell.business(), two);
    EXPECT_EQ(workspace.saves, 1);
}

// What was typed in the palette and on a section's screen stays with the shell while the
// window is away; closing the palette or leaving the section forgets it, and a screen
// still holding the old one writes where no one reads.
TEST_F(ShellSwitcherTest, ThePaletteAndEachSectionKeepWhatWasTypedUntilClosedOrLeft)
{
    shell.setSwitcherDraft({u"sal"_s, u"section:sales"_s});
    EXPECT_EQ(shell.switcherDraft().query, u"sal"_s);
    shell.setShowingSwitcher(false);
    EXPECT_EQ(shell.switcherDraft(), SectionHost::SwitcherDraft{});

    struct Typed
    {
        QString text;
    };
    const std::shared_ptr<Typed> ads = shell.screenState<Typed>(ShellSection::ads);
    ads->text = u"summer"_s;
    EXPECT_EQ(shell.screenState<Typed>(ShellSection::ads), ads);
    // A business or a period of its own is the section's rule; the shell keeps the state.
    shell.perform(Target::toBusiness(two.brandID));
    EXPECT_EQ(shell.screenState<Typed>(ShellSection::ads)->text, u"summer"_s);
    shell.setSection(ShellSection::home);
    ads->text = u"late"_s;
    EXPECT_EQ(shell.screenState<Typed>(ShellSection::ads)->text, QString());
}
