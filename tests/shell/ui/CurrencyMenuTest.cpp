#include "shell/ui/CurrencyMenu.h"

#include "kit/ui/ThemeScope.h"
#include "support/MemoryDefaults.h"

#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

class CurrencyMenuTest : public ::testing::Test
{
protected:
    CurrencyMenuTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::India)); }
    ~CurrencyMenuTest() override { QLocale::setDefault(QLocale::c()); }

    // The checked items' texts, the submenu's included.
    static QStringList checked(const QMenu *menu)
    {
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
    Preferences preferences{defaults};
    CurrencyMenu menu{preferences};
};

} // namespace

TEST_F(CurrencyMenuTest, TheLabelIsTheFiguresCurrency)
{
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
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->text(), u"Each business's own currency"_s);
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_TRUE(actions.at(2)->text().startsWith(u"INR — "_s));
    int inr = 0;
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
    const Case cases[] = {
        {"none", QJsonValue::Undefined, {u"Each business's own currency"_s}},
        {"not a code", u"euro"_s, {u"Each business's own currency"_s}},
        {"a quick choice", u" eur "_s, {u"EUR — Euro"_s}},
        {"only in the full list", u"CHF"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
    EXPECT_EQ(announced, 3) << "the checked item chosen again still reloads";

    QMenu *all = built->actions().last()->menu();
    all->actions().first()->trigger();
    EXPECT_EQ(preferences.displayCurrency(), all->actions().first()->text().left(3));
}
