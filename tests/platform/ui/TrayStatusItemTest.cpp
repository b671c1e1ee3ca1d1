#include "platform/ui/TrayStatusItem.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

QImage premultiplied(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(TrayStatusItemTest, TheDotAndItsRingLieInsideTheMark)
{
    for (const int size : {16, 18, 22, 24, 28, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const QImage plain = TrayStatusItem::render(size, false);
        const QImage dotted = TrayStatusItem::render(size, true);
        int changed = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (plain.pixel(x, y) == dotted.pixel(x, y))
                    continue;
                ++changed;
                // Nothing of the dot on the square's edge, where a host cuts it off.
                EXPECT_TRUE(x > 0 && y > 0 && x < size - 1 && y < size - 1) << x << "," << y;
            }
        }
        EXPECT_GT(changed, 0);
    }
}

TEST(TrayStatusItemTest, EverySizeAHostAsksForIsDrawnForItself)
{
    for (const bool dot : {false, true}) {
        for (const QSize asked : {QSize(16, 16), QSize(18, 18), QSize(20, 20), QSize(22, 22), QSize(27, 27),
                                  QSize(28, 22), QSize(22, 28), QSize(48, 48)}) {
            SCOPED_TRACE(testing::Message() << dot << " " << asked.width() << "x" << asked.height());
            const int side = std::min(asked.width(), asked.height());
            const QPixmap pixmap = TrayStatusItem::icon(dot).pixmap(asked);
            EXPECT_EQ(pixmap.size(), QSize(side, side));
            EXPECT_EQ(premultiplied(pixmap.toImage()), premultiplied(TrayStatusItem::render(side, dot)));
        }
    }
    // StatusNotifierItem hosts get the common sizes as pixmaps.
    EXPECT_TRUE(TrayStatusItem::icon(true).availableSizes().contains(QSize(22, 22)));
}

// What the tray's own widget does on an XEmbed host at 125 %: the host gives it 28 by 22
// pixels, 22 by 18 points, and it paints the icon into that rectangle.
TEST(TrayStatusItemTest, InA125PercentSlotTheMarkFillsItsHeightPixelForPixel)
{
    QImage slot(28, 22, QImage::Format_ARGB32_Premultiplied);
    slot.fill(Qt::transparent);
    slot.setDevicePixelRatio(1.25);
    {
        QPainter painter(&slot);
        TrayStatusItem::icon(true).paint(&painter, QRect(0, 0, 22, 18));
    }
    slot.setDevicePixelRatio(1.0);
    // Centred across, from the top to the bottom pixel.
    EXPECT_EQ(slot.copy(3, 0, 22, 22), TrayStatusItem::render(22, true));
    for (int y = 0; y < 22; ++y) {
        for (const int x : {0, 1, 2, 25, 26, 27})
            EXPECT_EQ(qAlpha(slot.pixel(x, y)), 0) << x << "," << y;
    }
}
