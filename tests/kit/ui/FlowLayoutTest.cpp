/*
 * Checks a layout that places items left to right and wraps them, using three fixed items whose
 * positions can be worked out by hand.
 */
#include "kit/ui/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Three items of 100 by 20, eight apart.
struct Row
{
    QWidget parent;
    // Built from the address of parent, so it must stay declared after it; the parent then owns
    // it.
    FlowLayout *layout = new FlowLayout(&parent, 8);
    QList<QWidget *> items;

    Row()
    {
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget;
            item->setFixedSize(100, 20);
            layout->addWidget(item);
            items.append(item);
        }
    }
};

} // namespace

TEST(FlowLayoutTest, StartsANewLineWhereTheNextItemWouldNotFit)
{
    // Three items need 3 × 100 + 2 × 8 = 316. At 315 the third moves to 20 + 8 = 28, giving a
    // height of 48. At 207 even two do not fit, as they need 208, so three lines take 3 × 20 + 2 ×
    // 8 = 76.
    const struct
    {
        int width;
        int height;
        QList<QPoint> places;
    } cases[] = {
        {400, 20, {{0, 0}, {108, 0}, {216, 0}}},
        {316, 20, {{0, 0}, {108, 0}, {216, 0}}},
        {315, 48, {{0, 0}, {108, 0}, {0, 28}}},
        {207, 76, {{0, 0}, {0, 28}, {0, 56}}},
    };
    for (const auto &c : cases) {
        Row row;
        EXPECT_EQ(row.layout->heightForWidth(c.width), c.height) << c.width;
        row.layout->setGeometry(QRect(0, 0, c.width, c.height));
        for (qsizetype i = 0; i < row.items.size(); ++i)
            EXPECT_EQ(row.items[i]->pos(), c.places[i]) << c.width << " item " << i;
    }
}

TEST(FlowLayoutTest, AsksOnlyForItsWidestItemAndSkipsHiddenOnes)
{
    Row row;
    EXPECT_EQ(row.layout->minimumSize(), QSize(100, 20));
    EXPECT_EQ(row.layout->sizeHint(), QSize(316, 20));

    row.items[1]->hide();
    // A hidden item gives up its gap too: 100 + 8 + 100 = 208.
    EXPECT_EQ(row.layout->sizeHint(), QSize(208, 20));
    EXPECT_EQ(row.layout->heightForWidth(208), 20);
}
