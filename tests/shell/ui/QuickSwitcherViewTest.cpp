#include "shell/ui/QuickSwitcherView.h"

#include "kit/ui/ThemeScope.h"
#include "support/RunTask.h"
#include "support/WindowKeys.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kivo;
using Target = QuickSwitcher::Target;

namespace {

class QuickSwitcherViewTest : public ::testing::Test
{
protected:
    QuickSwitcherViewTest()
    {
        QObject::connect(&palette, &QuickSwitcherView::targetChosen,
                         [this](const Target &target) { performed.append(target); });
        QObject::connect(&palette, &QuickSwitcherView::closeRequested, [this] { ++closes; });
        palette.show();
        EXPECT_TRUE(test::activate(&palette));
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            test::typeKey(&palette, 0, Qt::NoModifier, QString(c));
        test::drainEvents();
    }
    void press(int key) { test::typeKey(&palette, key); }

    QuickSwitcherRow *row(const QString &id) const
    {
        for (QuickSwitcherRow *shown : palette.rows())
            if (shown->item().id == id)
                return shown;
        return nullptr;
    }

    test::ThemeScope theme;
    QList<Target> performed;
    int closes = 0;
    QuickSwitcherView palette{QuickSwitcher::items({}, {}, std::nullopt)};
};

} // namespace

TEST_F(QuickSwitcherViewTest, ArrowsMoveTheHighlightAroundAndReturnOpensIt)
{
    EXPECT_EQ(palette.selection(), QStringLiteral("section:home"));
    EXPECT_TRUE(palette.rows().first()->isSelected());
    press(Qt::Key_Up);
    EXPECT_EQ(palette.selection(), QStringLiteral("section:brain"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(palette.selection(), QStringLiteral("section:ads"));
    EXPECT_TRUE(row(QStringLiteral("section:ads"))->isSelected());
    EXPECT_FALSE(row(QStringLiteral("section:home"))->isSelected());
    EXPECT_TRUE(performed.isEmpty());

    press(Qt::Key_Return);
    EXPECT_EQ(performed, QList<Target>{Target::toSection(ShellSection::ads)});
    EXPECT_EQ(closes, 0) << "choosing leaves the closing to the shell";
}

TEST_F(QuickSwitcherViewTest, TypingBringsTheHighlightBackToTheBestMatch)
{
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // The pointer rests on a row: it takes the highlight, typing takes it back.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row(QStringLiteral("section:alerts")), &enter);
    EXPECT_EQ(palette.selection(), QStringLiteral("section:alerts"));
    type(QStringLiteral("ai"));
    EXPECT_EQ(palette.selection(), QStringLiteral("section:ask"));
    ASSERT_EQ(palette.rows().size(), 2);

    // A click opens its own row, whatever is highlighted.
    palette.rows().at(1)->click();
    EXPECT_EQ(performed, QList<Target>{Target::toSection(ShellSection::brain)});
}

TEST_F(QuickSwitcherViewTest, NothingMatchingShowsTheQueryAndReturnDoesNothing)
{
    type(QStringLiteral(" zq"));
    EXPECT_TRUE(palette.rows().isEmpty());
    EXPECT_EQ(palette.selection(), std::nullopt);
    EXPECT_TRUE(palette.emptyLabel()->isVisible());
    EXPECT_EQ(palette.emptyLabel()->text(), QStringLiteral("Nothing matches “ zq”."));
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    EXPECT_TRUE(performed.isEmpty());
    EXPECT_EQ(palette.selection(), std::nullopt);

    press(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(QuickSwitcherViewTest, AHighlightNoLongerShownOpensTheFirstMatch)
{
    press(Qt::Key_Up);
    ASSERT_EQ(palette.selection(), QStringLiteral("section:brain"));
    // The items change under the open palette and Brain goes.
    palette.setItems(QuickSwitcher::items({}, {}, std::nullopt).mid(0, 8));
    press(Qt::Key_Return);
    EXPECT_EQ(performed, QList<Target>{Target::toSection(ShellSection::home)});
}
