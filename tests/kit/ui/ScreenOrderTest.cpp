#include "ThemeScope.h"

#include "kit/ui/ScreenOrder.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QStringList tabbed(QWidget *window, int stops)
{
    QStringList names;
    for (int i = 0; i < stops; ++i) {
        test::typeKey(window, Qt::Key_Tab);
        names << QApplication::focusWidget()->objectName();
    }
    return names;
}

QPushButton *button(const QString &name)
{
    auto *made = new QPushButton(name);
    made->setObjectName(name);
    return made;
}

} // namespace

// Parts built after the rest (a list loaded later, a picker given new options) are
// reached where they stand, not after everything made before them.
TEST(ScreenOrderTest, TabFollowsTheLayoutsNotTheOrderTheStopsWereMade)
{
    test::ThemeScope theme;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"scroll"_s);
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    auto *bottom = button(u"bottom"_s);
    column->addWidget(bottom);

    auto *search = new QLineEdit;
    search->setObjectName(u"search"_s);
    pageColumn->addWidget(search);
    // Made last, shown first: a row of filters above the field, and a grid below it.
    auto *filters = new QHBoxLayout;
    filters->addWidget(button(u"all"_s));
    filters->addWidget(button(u"winners"_s));
    pageColumn->insertLayout(0, filters);
    auto *grid = new QGridLayout;
    grid->addWidget(button(u"b1"_s), 1, 0);
    grid->addWidget(button(u"a1"_s), 0, 0);
    pageColumn->addLayout(grid);

    ASSERT_TRUE(test::activate(&window));
    bottom->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabbed(&window, 7),
              (QStringList{u"scroll"_s, u"all"_s, u"winners"_s, u"search"_s, u"a1"_s, u"b1"_s, u"bottom"_s}));
    test::typeKey(&window, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"b1"_s);

    // A filter taken away and put back in its place is reached there again.
    QWidget *winners = page->findChild<QWidget *>(u"winners"_s);
    delete winners;
    filters->addWidget(button(u"winners"_s));
    page->findChild<QWidget *>(u"winners"_s)->show();
    bottom->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabbed(&window, 4), (QStringList{u"scroll"_s, u"all"_s, u"winners"_s, u"search"_s}));
}
