/*
 * Tests the menu that chooses the currency for showing money, from its label to the stored
 * preference. The menu is built afresh by buildMenu from the preferences, which in turn read an
 * in-memory store, so a test can set a value, build and look at the check marks. Triggering an
 * item goes the other way, writing the preference and sending its signal. The last test is
 * different: it runs again as a copy on an X display of a given size, to see whether all the
 * currencies can be reached there.
 */
#include "shell/ui/CurrencyMenu.h"

#include "kit/ui/ThemeScope.h"
#include "metrics/DisplayCurrencyChoices.h"
#include "support/MemoryDefaults.h"
#include "support/MenuReach.h"
#include "support/XvfbDisplay.h"

#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Set in the copy of a test that runs on an X display: the screen's size in pixels.
const char *const screenVariable = "KIVO_TEST_CURRENCY_SCREEN";

class CurrencyMenuTest : public ::testing::Test
{
protected:
    // The default locale decides which currency counts as the viewer's own; India makes it INR. It
    // is shared by the whole process, so the destructor puts the C locale back for later tests.
    CurrencyMenuTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::India)); }
    ~CurrencyMenuTest() override { QLocale::setDefault(QLocale::c()); }

    // The checked items' texts, the submenu's included.
    static QStringList checked(const QMenu *menu)
    {
        // An item that opens a submenu adds that submenu's checked items by recursion and is not
        // itself looked at for a check mark.
        QStringList found;
        for (const QAction *action : menu->actions()) {
            if (action->menu())
                found += checked(action->menu());
            else if (action->isChecked())
                found.append(action->text());
        }
        return found;
    }

    test::ThemeScope theme;
    test::MemoryDefaults defaults;
    // Each of these members is built on the one before it, so their order of declaration matters
    // both for construction and for destruction.
    Preferences preferences{defaults};
    CurrencyMenu menu{preferences};
};

} // namespace

TEST_F(CurrencyMenuTest, TheLabelIsTheFiguresCurrency)
{
    // Before a currency is set, the label shows a dash instead of a code.
    EXPECT_EQ(menu.labelText(), u"—"_s);
    menu.setCurrent(u"INR"_s);
    EXPECT_EQ(menu.labelText(), u"INR"_s);
    EXPECT_EQ(menu.toolTip(), u"Show money in another currency"_s);
    EXPECT_EQ(menu.accessibleName(), u"Show money in"_s);
}

TEST_F(CurrencyMenuTest, TheQuickChoicesStartWithTheViewersCurrencyOnce)
{
    std::unique_ptr<QMenu> built(menu.buildMenu());
    const QList<QAction *> actions = built->actions();
    // Guards the fixed positions read below; without three actions, at() would go out of range.
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->text(), u"Each business's own currency"_s);
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_TRUE(actions.at(2)->text().startsWith(u"INR — "_s));
    int inr = 0;
    // Looks at the top level only, so an INR entry in the full list does not count. The viewer's
    // currency must not appear a second time among the quick choices.
    for (const QAction *action : actions)
        inr += action->text().startsWith(u"INR"_s);
    EXPECT_EQ(inr, 1);
    EXPECT_EQ(actions.last()->text(), u"All currencies"_s);
    ASSERT_TRUE(actions.last()->menu());
    EXPECT_GT(actions.last()->menu()->actions().size(), 100);
}

TEST_F(CurrencyMenuTest, ChecksFollowTheStoredCurrencyOutsideTheFullList)
{
    struct Case
    {
        const char *name;
        QJsonValue stored;
        QStringList checkedTexts;
    };
    // Anything that is not a code counts as no choice, while " eur " is trimmed and put in
    // capitals and so checks EUR. CHF is valid but not a quick choice, and since the search also
    // enters the submenu, the empty list shows that it is not checked there either.
    const Case cases[] = {
        {"none", QJsonValue::Undefined, {u"Each business's own currency"_s}},
        {"not a code", u"euro"_s, {u"Each business's own currency"_s}},
        {"a quick choice", u" eur "_s, {u"EUR — Euro"_s}},
        {"only in the full list", u"CHF"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undefined stands for a key that is absent from the store, so it is removed and not
        // written as a value.
        if (c.stored.isUndefined())
            defaults.remove(u"displayCurrency"_s);
        else
            defaults.setValue(u"displayCurrency"_s, c.stored);
        std::unique_ptr<QMenu> built(menu.buildMenu());
        EXPECT_EQ(checked(built.get()), c.checkedTexts);
    }
}

TEST_F(CurrencyMenuTest, EveryChoiceWritesThePreferenceAndIsAnnounced)
{
    int announced = 0;
    QObject::connect(&preferences, &Preferences::displayCurrencyChanged, &menu, [&announced] { ++announced; });
    std::unique_ptr<QMenu> built(menu.buildMenu());
    QAction *own = built->actions().at(0);
    QAction *usd = nullptr;
    for (QAction *action : built->actions())
        if (action->text().startsWith(u"USD"_s))
            usd = action;
    ASSERT_TRUE(usd);

    usd->trigger();
    EXPECT_EQ(preferences.displayCurrency(), u"USD"_s);
    own->trigger();
    own->trigger();
    EXPECT_EQ(preferences.displayCurrency(), std::nullopt);
    // One signal comes from USD and two from the business's own currency, although the second
    // trigger changes no value.
    EXPECT_EQ(announced, 3) << "the checked item chosen again still reloads";

    QMenu *all = built->actions().last()->menu();
    all->actions().first()->trigger();
    // The item's text begins with the three-letter code, which is also what gets stored.
    EXPECT_EQ(preferences.displayCurrency(), all->actions().first()->text().left(3));
}

// A country's "&" is a letter in the menu, to the eye and to a screen reader.
TEST_F(CurrencyMenuTest, ANamesAmpersandIsALetter)
{
    std::unique_ptr<QMenu> built(menu.buildMenu());
    QMenu *all = built->actions().last()->menu();
    ASSERT_TRUE(all);
    // Both labels contain an ampersand, which the assertion below confirms first. In a Qt menu a
    // single "&" marks the next character as a shortcut and disappears, unless it is escaped.
    for (const QString &code : {u"STN"_s, u"TTD"_s}) {
        const QString label = DisplayCurrencyChoices::label(code);
        ASSERT_TRUE(label.contains(u" & "_s)) << label.toStdString();
        QAction *item = nullptr;
        for (QAction *action : all->actions())
            item = action->text().startsWith(code) ? action : item;
        ASSERT_TRUE(item) << code.toStdString();
        EXPECT_EQ(test::spokenItem(*all, item), label);
        // The spoken text alone would not show a stray shortcut, so the item's raw text is checked
        // for one as well.
        EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty());
    }
}

// 1366 by 768 at 100 % and at 125 %: with the keyboard, every currency of the full list
// becomes the current item in turn, each wholly on the screen then, and the wheel scrolls
// the list; a menu spread into columns leaves half of them past the screen's edge.
TEST_F(CurrencyMenuTest, EveryCurrencyIsReachedOnASmallScreen)
{
    // In the ordinary run the variable is unset: the test is repeated once for each listed screen
    // and this run stops here, with a failure or a skip if need be. In the copies it is set, so
    // they go on to the walk below.
    if (test::screenFromEnvironment(screenVariable).isEmpty()) {
        if (!test::passesOnScreens({{QSize(1366, 768), u"1"_s}, {QSize(1366, 768), u"1.25"_s}}, screenVariable))
            GTEST_SKIP() << "no X server (Xvfb) with a window manager (openbox) here";
        return;
    }
    std::unique_ptr<QMenu> built(menu.buildMenu());
    // The available area leaves out space reserved by panels, so the starting point stays inside
    // what a window may use.
    const QRect screen = built->screen()->availableGeometry();
    // Where the sidebar's menu opens: low on the window's left.
    const test::MenuWalk walk =
        test::walkSubmenu(*built, built->actions().last(), QPoint(screen.left() + 40, screen.bottom() - 160));
    EXPECT_TRUE(walk.missed.isEmpty()) << walk.missed.size() << " missed, first " << walk.missed.value(0).toStdString();
    // Equal sizes tie the walk to the full list. With nothing missed and the last entry at the
    // end, stopping early or going around again would show up here.
    ASSERT_EQ(walk.reached.size(), DisplayCurrencyChoices::all().size());
    EXPECT_TRUE(walk.reached.last().startsWith(DisplayCurrencyChoices::all().last()));
    EXPECT_TRUE(walk.reached.contains(DisplayCurrencyChoices::label(u"USD"_s)));
    EXPECT_TRUE(walk.wheelScrolls);
}
