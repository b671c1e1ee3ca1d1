/*
 * Drives the quick switcher palette with real key, pointer and click events and records what it
 * announces. The palette only reports a chosen target or a wish to close; the fixture collects
 * both, and closing is left to whoever listens. The highlight is an item id, moved by the arrows,
 * by hovering and by typing, while the rows are filtered by the typed query. Return works on the
 * highlight as it stands when pressed, which the tests probe with empty results and with items
 * replaced under it.
 */
#include "shell/ui/QuickSwitcherView.h"

#include "kit/ui/ThemeScope.h"
#include "support/RunTask.h"
#include "support/WindowKeys.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using Target = QuickSwitcher::Target;

namespace {

class QuickSwitcherViewTest : public ::testing::Test
{
protected:
    // The signals are connected before the palette is shown, so nothing it sends is missed. It has
    // to be the active window for the typed keys to arrive.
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
        // Sends one key event per character, with key code 0 and the character as text, so the
        // query is filtered after each letter as with a person typing.
        for (const QChar c : text)
            test::typeKey(&palette, 0, Qt::NoModifier, QString(c));
        test::drainEvents();
    }
    void press(int key) { test::typeKey(&palette, key); }

    // Finds a shown row by its item id, or gives null when the query or a change of items has left
    // it out.
    QuickSwitcherRow *row(const QString &id) const
    {
        for (QuickSwitcherRow *shown : palette.rows())
            if (shown->item().id == id)
                return shown;
        return nullptr;
    }

    test::ThemeScope theme;
    // The two records are declared before the palette and so outlive it, which keeps them valid
    // for the slots connected to its signals.
    QList<Target> performed;
    int closes = 0;
    QuickSwitcherView palette{QuickSwitcher::items({}, {}, std::nullopt)};
};

} // namespace

TEST_F(QuickSwitcherViewTest, ArrowsMoveTheHighlightAroundAndReturnOpensIt)
{
    EXPECT_EQ(palette.selection(), u"section:home"_s);
    EXPECT_TRUE(palette.rows().first()->isSelected());
    // Up on the first row wraps around to the last. Of the two Downs that follow, the first wraps
    // back to Home and the second reaches Ads.
    press(Qt::Key_Up);
    EXPECT_EQ(palette.selection(), u"section:brain"_s);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(palette.selection(), u"section:ads"_s);
    EXPECT_TRUE(row(u"section:ads"_s)->isSelected());
    EXPECT_FALSE(row(u"section:home"_s)->isSelected());
    // Moving the highlight must not choose anything; only Return does.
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
    QCoreApplication::sendEvent(row(u"section:alerts"_s), &enter);
    EXPECT_EQ(palette.selection(), u"section:alerts"_s);
    // The query leaves two rows, Ask and Brain. The hovered row is not among them, and the
    // highlight goes to the first.
    type(u"ai"_s);
    EXPECT_EQ(palette.selection(), u"section:ask"_s);
    ASSERT_EQ(palette.rows().size(), 2);

    // A click opens its own row, whatever is highlighted.
    palette.rows().at(1)->click();
    // Ask was highlighted but the second row was clicked, so only Brain may be in the list.
    EXPECT_EQ(performed, QList<Target>{Target::toSection(ShellSection::brain)});
}

TEST_F(QuickSwitcherViewTest, NothingMatchingShowsTheQueryAndReturnDoesNothing)
{
    type(u" zq"_s);
    EXPECT_TRUE(palette.rows().isEmpty());
    EXPECT_EQ(palette.selection(), std::nullopt);
    EXPECT_TRUE(palette.emptyLabel()->isVisible());
    // The leading space is kept as typed, so the message repeats the query exactly.
    EXPECT_EQ(palette.emptyLabel()->text(), u"Nothing matches “ zq”."_s);
    // With no rows there is no highlight, so Return has nothing to open and Down has nowhere to
    // go.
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
    ASSERT_EQ(palette.selection(), u"section:brain"_s);
    // The items change under the open palette and Brain goes.
    palette.setItems(QuickSwitcher::items({}, {}, std::nullopt).mid(0, 8));
    // Only the first eight items remain, and the highlighted Brain is not one of them. Return must
    // fall back to the first row, Home, and not do nothing or open an item that is gone.
    press(Qt::Key_Return);
    EXPECT_EQ(performed, QList<Target>{Target::toSection(ShellSection::home)});
}

// The palette's rows are a list whose current row is selected, not checked. (That the
// arrows announce it is read through the accessibility bus; offscreen has none.)
TEST_F(QuickSwitcherViewTest, ScreenReadersHearTheRowsAsAListWithTheCurrentOneSelected)
{
    press(Qt::Key_Down);
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(row(u"section:ads"_s));
    QAccessibleInterface *other = QAccessible::queryAccessibleInterface(row(u"section:home"_s));
    EXPECT_EQ(current->role(), QAccessible::ListItem);
    EXPECT_TRUE(current->state().selected);
    EXPECT_FALSE(current->state().checked);
    // The other row must still be selectable, so that a screen reader can tell an unselected
    // choice from plain text.
    EXPECT_TRUE(other->state().selectable);
    EXPECT_FALSE(other->state().selected);
    EXPECT_EQ(current->parent()->role(), QAccessible::List);
    // The spoken name puts the row's title first and the group it belongs to after it.
    EXPECT_EQ(current->text(QAccessible::Name), u"Ads, Go to"_s);
}
