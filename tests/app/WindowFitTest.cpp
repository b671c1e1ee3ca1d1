/*
 * Checks the arithmetic that keeps a window and its frame inside the free part of a screen. The
 * rectangles and sizes are those of the window's content, and the frame is a separate set of
 * margins, added back before the test for containment. No window is opened; the cases are plain
 * numbers.
 */
#include "app/WindowFit.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

const QSize designed(1040, 710);
const QMargins titleBar(1, 24, 1, 1);

struct Case
{
    const char *name;
    QRect wanted;
    QMargins frame;
    QRect available;
    QRect expected;
};

TEST(WindowFitTest, TheWindowWithItsFrameLiesInsideTheAvailableArea)
{
    // 1280 by 720 with a 28-point panel along the top.
    const QRect underPanel(0, 28, 1280, 692);
    // The frame's margins come off the available area first: 1280 by 720 less 1 + 1 across and 24
    // + 1 down leaves 1278 by 695. A window small enough is only moved: past the right edge, x
    // becomes 1280 - 1 - 800 = 479.
    const Case cases[] = {
        {"fits already", QRect(100, 80, 1100, 600), titleBar, QRect(0, 0, 1920, 1080), QRect(100, 80, 1100, 600)},
        {"taller than the screen", QRect(0, -65, 1280, 850), titleBar, QRect(0, 0, 1280, 720), QRect(1, 24, 1278, 695)},
        {"under a panel", QRect(0, 0, 1280, 850), titleBar, underPanel, QRect(1, 52, 1278, 667)},
        {"title bar above the screen", QRect(200, 5, 800, 600), titleBar, QRect(0, 0, 1280, 720),
         QRect(200, 24, 800, 600)},
        {"past the right and bottom", QRect(900, 500, 800, 600), titleBar, QRect(0, 0, 1280, 720),
         QRect(479, 119, 800, 600)},
        {"on a second screen", QRect(3000, 100, 1280, 850), QMargins(), QRect(1920, 0, 1280, 720),
         QRect(1920, 0, 1280, 720)},
        {"not yet framed", QRect(-40, -65, 1280, 850), QMargins(), QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720)},
    };
    for (const Case &c : cases) {
        const QRect fitted = WindowFit::fit(c.wanted, c.frame, c.available);
        EXPECT_EQ(fitted, c.expected) << c.name;
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(c.frame))) << c.name;
    }
}

TEST(WindowFitTest, AFirstWindowIsCentredAtItsSizeWhereThereIsRoomAndShrunkWhereThereIsNot)
{
    // Framed, the window is 1282 by 875, which leaves 1278 free across and 565 down. Half of each,
    // 565 rounded up to 283, plus the margin gives 639 + 1 = 640 and 283 + 24 = 307.
    EXPECT_EQ(WindowFit::centred(QSize(1280, 850), titleBar, QRect(0, 0, 2560, 1440)), QRect(640, 307, 1280, 850));
    // 200 % on 2560 by 1440: 1280 by 720 points.
    const QRect small(0, 0, 1280, 720);
    const QRect first = WindowFit::centred(QSize(1280, 850), titleBar, small);
    EXPECT_TRUE(small.contains(first.marginsAdded(titleBar)));
    EXPECT_EQ(first.size(), QSize(1278, 695));
}

TEST(WindowFitTest, TheMinimumIsTheDesignedOneUnlessTheScreenIsSmaller)
{
    EXPECT_EQ(WindowFit::minimum(designed, titleBar, QRect(0, 0, 1920, 1080)), designed);
    // Only the dimension that is short gives way: 720 - 24 - 1 = 695, while the width stays 1040.
    EXPECT_EQ(WindowFit::minimum(designed, titleBar, QRect(0, 0, 1280, 720)), QSize(1040, 695));
    // Under a panel the height is what is left below it.
    EXPECT_EQ(WindowFit::minimum(designed, titleBar, QRect(0, 32, 1280, 688)), QSize(1040, 663));
    EXPECT_EQ(WindowFit::minimum(designed, QMargins(), QRect(0, 0, 1024, 600)), QSize(1024, 600));
}

} // namespace
