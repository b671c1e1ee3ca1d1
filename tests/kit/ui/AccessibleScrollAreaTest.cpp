#include "kit/ui/AccessibleScrollArea.h"
#include "support/WaitUntil.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace kivo;

// A scroll area as a screen reader reaches it: the viewport, then the scroll bar while it
// shows. A child asked for by the index the reader counted before the bar hid is none.
TEST(AccessibleScrollAreaTest, ItsChildrenFollowTheScrollBarAndAStaleIndexIsNone)
{
    AccessibleScrollArea::install();
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *content = new QWidget;
    content->setMinimumHeight(2000);
    area.setWidget(content);
    area.resize(300, 300);
    area.show();
    ASSERT_TRUE(test::waitUntil([&] { return area.verticalScrollBar()->isVisible(); }));
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&area);
    ASSERT_TRUE(spoken);
    const int counted = spoken->childCount();
    ASSERT_EQ(counted, 2);
    EXPECT_EQ(spoken->child(1)->object(), area.verticalScrollBar()->parentWidget());

    content->setMinimumHeight(10);
    ASSERT_TRUE(test::waitUntil([&] { return !area.verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(spoken->child(counted - 1), nullptr);
    EXPECT_EQ(spoken->childCount(), 1);
    EXPECT_EQ(spoken->child(0)->object(), area.viewport());
    EXPECT_EQ(spoken->indexOfChild(spoken->child(0)), 0);
}
