#include "shell/ui/CurrencyMenu.h"

#include "kit/ui/ThemeScope.h"
#include "support/MemoryDefaults.h"

#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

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
    EXPECT_EQ(menu.labelText(), QStringLiteral("—"));
    menu.setCurrent(QStringLiteral("INR"));
    EXPECT_EQ(menu.labelText(), QStringLiteral("INR"));
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Show money in another currency"));
    EXPECT_EQ(menu.accessibleName(), QStringLiteral("Show money in"));
}

TEST_F(CurrencyMenuTest, TheQuickChoicesStartWithTheViewersCurrencyOnce)
{
    std::unique_ptr<QMenu> built(menu.buildMenu());
    const QList<QAction *> actions = built->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Each business's own currency"));
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_TRUE(actions.at(2)->text().startsWith(QStringLiteral("INR — ")));
    int inr = 0;
    for (const QAction *action : actions)
        inr += action->text().startsWith(QStringLiteral("INR"));
    EXPECT_EQ(inr, 1);
    EXPECT_EQ(actions.last()->text(), QStringLiteral("All currencies"));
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
        {"none", QJsonValue::Undefined, {QStringLiteral("Each business's own currency")}},
        {"not a code", QStringLiteral("euro"), {QStringLiteral("Each business's own currency")}},
        {"a quick choice", QStringLiteral(" eur "), {QStringLiteral("EUR — Euro")}},
        {"only in the full list", QStringLiteral("CHF"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isUndefined())
            defaults.remove(QStringLiteral("displayCurrency"));
        else
            defaults.setValue(QStringLiteral("displayCurrency"), c.stored);
        std::unique_ptr<QMenu> built(menu.buildMenu());
        EXPECT_EQ(checked(built.get()), c.checkedTexts);
    }
}

TEST_F(CurrencyMenuTest, EveryChoiceWritesThePreferenceAndIsAnnounced)
{
    int announced = 0;
    QObject::connect(Preferences::notifier(), &PreferencesNotifier::displayCurrencyChanged, &menu,
                     [&announced] { ++announced; });
    std::unique_ptr<QMenu> built(menu.buildMenu());
    QAction *own = built->actions().at(0);
    QAction *usd = nullptr;
    for (QAction *action : built->actions())
        if (action->text().startsWith(QStringLiteral("USD")))
            usd = action;
    ASSERT_TRUE(usd);

    usd->trigger();
    EXPECT_EQ(preferences.displayCurrency(), QStringLiteral("USD"));
    own->trigger();
    own->trigger();
    EXPECT_EQ(preferences.displayCurrency(), std::nullopt);
    EXPECT_EQ(announced, 3) << "the checked item chosen again still reloads";

    QMenu *all = built->actions().last()->menu();
    all->actions().first()->trigger();
    EXPECT_EQ(preferences.displayCurrency(), all->actions().first()->text().left(3));
}
