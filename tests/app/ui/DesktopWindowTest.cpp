#include "app/ui/DesktopWindow.h"

#include "support/MemoryDefaults.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

TEST(DesktopWindowTest, OpensAtItsSizeWithItsTitleAndMinimum)
{
    test::MemoryDefaults defaults;
    DesktopWindow window(defaults);
    EXPECT_EQ(window.size(), QSize(1280, 850));
    EXPECT_EQ(window.minimumSize(), QSize(1040, 710));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kivo Ads"));
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
}

TEST(DesktopWindowTest, ClosingHidesTheSameWindowAndKeepsItsFrameForTheNextLaunch)
{
    test::MemoryDefaults defaults;
    QRect frame;
    {
        DesktopWindow window(defaults);
        int closed = 0;
        QObject::connect(&window, &DesktopWindow::closed, [&closed] { ++closed; });
        window.present();
        window.setGeometry(QRect(120, 90, 1100, 760));
        frame = window.geometry();
        EXPECT_TRUE(window.close());
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(window.isVisible());
        ASSERT_TRUE(defaults.values.value(DesktopWindow::frameKey).isString());

        // The same window, with what it held, comes back.
        window.present();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.geometry().size(), frame.size());
    }
    DesktopWindow next(defaults);
    EXPECT_EQ(next.geometry(), frame);
}

TEST(DesktopWindowTest, QuittingWithTheWindowOpenKeepsItsFrame)
{
    test::MemoryDefaults defaults;
    QRect frame;
    {
        DesktopWindow window(defaults);
        window.present();
        window.setGeometry(QRect(60, 40, 1200, 800));
        frame = window.geometry();
    }
    DesktopWindow next(defaults);
    EXPECT_EQ(next.geometry(), frame);
}

TEST(DesktopWindowTest, AFrameBelowTheMinimumOrUnreadableIsNotTaken)
{
    test::MemoryDefaults defaults;
    defaults.values.insert(DesktopWindow::frameKey, QStringLiteral("not a frame"));
    DesktopWindow unreadable(defaults);
    EXPECT_EQ(unreadable.size(), QSize(1280, 850));

    {
        DesktopWindow small(defaults);
        small.setMinimumSize(200, 200);
        small.resize(400, 300);
        small.saveFrame();
    }
    DesktopWindow restored(defaults);
    EXPECT_EQ(restored.size(), QSize(1040, 710));
}

} // namespace
