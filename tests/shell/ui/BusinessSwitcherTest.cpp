/*
 * Exercises the business switcher in the sidebar and the popup list it opens, on top of the shared
 * shell fixture. Clicking a row goes through the shell, which changes the current business and has
 * the workspace save it; the tests check both ends and the label and badge that follow. The popup
 * disappears only after events are drained, so its absence is checked after that. Rows are rebuilt
 * for a change of the account but must survive unrelated changes of the shell.
 */
#include "shell/ui/BusinessSwitcher.h"

#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "platform/Preferences.h"
#include "shell/ui/InitialsBadge.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/RunTask.h"
#include "support/Screenshot.h"

#include <QPainter>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

class BusinessSwitcherTest : public test::ShellViewFixture
{
protected:
    std::unique_ptr<BusinessSwitcher> switcher()
    {
        auto view = std::make_unique<BusinessSwitcher>(shell);
        view->resize(200, 40);
        view->show();
        test::drainEvents();
        return view;
    }
};

} // namespace

TEST_F(BusinessSwitcherTest, WithoutABusinessItOffersOnlyToAddOne)
{
    auto view = switcher();
    EXPECT_EQ(view->nameLabel()->text(), u"No business yet"_s);
    EXPECT_EQ(view->badge()->text(), u"KA"_s);
    EXPECT_EQ(view->button()->accessibleName(), u"Business: none"_s);

    view->button()->click();
    BusinessSwitcherPopup *popup = view->popup();
    ASSERT_TRUE(popup);
    // With no brands there are no rows to separate from the add row, hence no divider either.
    EXPECT_TRUE(popup->rows().isEmpty());
    EXPECT_FALSE(popup->hasDivider());
    popup->addRow()->click();
    test::drainEvents();
    EXPECT_EQ(opener.opened, QList<QUrl>{Preferences::websiteURL()});
    EXPECT_FALSE(view->popup());
}

TEST_F(BusinessSwitcherTest, ChoosingABusinessClosesTheListAndSelectsIt)
{
    // The lower-case name with a run of spaces tests the badge: it takes the first letters of the
    // first two words in capitals, giving BH, and neither the extra spaces nor "co" add anything.
    const Brand lower{u"b3"_s, u"blue    harbor co"_s, std::nullopt, std::nullopt};
    account.signIn({test::shopOne, test::shopTwo, lower});
    auto view = switcher();
    EXPECT_EQ(view->nameLabel()->text(), u"Shop One"_s);
    EXPECT_EQ(view->badge()->text(), u"SO"_s);
    EXPECT_EQ(view->button()->accessibleName(), u"Business: Shop One"_s);

    view->setOpen(true);
    ASSERT_TRUE(view->popup());
    EXPECT_EQ(view->popup()->rows().size(), 3);
    EXPECT_TRUE(view->popup()->hasDivider());
    EXPECT_EQ(view->popup()->checkedBusiness(), test::shopOne.brandID);

    view->popup()->rows().at(2)->click();
    EXPECT_EQ(shell.business(), lower);
    // Saves are counted from the start of the test: signing in and opening the list saved nothing,
    // the click saved once.
    EXPECT_EQ(workspace.saves, 1);
    test::drainEvents();
    EXPECT_FALSE(view->popup());
    EXPECT_EQ(view->badge()->text(), u"BH"_s);

    // The current business is saved again when chosen again.
    view->setOpen(true);
    view->popup()->rows().at(2)->click();
    EXPECT_EQ(workspace.saves, 2);
    test::drainEvents();

    // A saved business the account no longer has: the first one stands in, and is checked.
    shell.selectBusiness(u"gone"_s);
    view->setOpen(true);
    EXPECT_EQ(view->popup()->checkedBusiness(), test::shopOne.brandID);
}

TEST_F(BusinessSwitcherTest, TheOpenListFollowsTheAccount)
{
    account.signIn({test::shopOne});
    auto view = switcher();
    view->setOpen(true);
    ASSERT_TRUE(view->popup());
    EXPECT_EQ(view->popup()->rows().size(), 1);
    account.signIn({test::shopOne, test::shopTwo});
    EXPECT_EQ(view->popup()->rows().size(), 2);

    // The shell changing for anything else leaves the rows as they are.
    const QPointer<RowButton> first = view->popup()->rows().at(0);
    shell.setSection(ShellSection::brain);
    test::drainEvents();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(view->popup()->rows().at(0), first.data());

    const QPixmap list = view->popup()->grab();
    // The switcher is 40 pixels high, so a list drawn at 44 leaves a gap of 4 below it, and the
    // picture keeps a margin of 8 under the list.
    QPixmap picture(260, 44 + list.height() + 8);
    picture.fill(Kivo::sidebar);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, view->grab());
    painter.drawPixmap(0, 44, list);
    EXPECT_EQ(list.width(), 240);
    // Painting has to end before the pixmap is handed on for saving.
    painter.end();
    EXPECT_TRUE(test::saveScreenshot(picture, u"business-switcher"_s));
}
