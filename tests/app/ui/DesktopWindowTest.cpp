#include "app/ui/DesktopWindow.h"

#include "support/MemoryDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// The test screen is narrower than the window's designed size and minimum.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(DesktopWindowTest, OnASmallScreenTheFirstWindowAndItsMinimumFitTheScreen)
{
    ASSERT_LT(available().width(), DesktopWindow::smallestSize.width());
    test::MemoryDefaults defaults;
    DesktopWindow window(defaults);
    EXPECT_TRUE(available().contains(window.geometry()));
    EXPECT_EQ(window.size(), DesktopWindow::initialSize.boundedTo(available().size()));
    EXPECT_EQ(window.minimumSize(), DesktopWindow::smallestSize.boundedTo(available().size()));
    EXPECT_EQ(window.windowTitle(), u"Kivo Ads"_s);
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
    window.present();
    EXPECT_TRUE(available().contains(window.frameGeometry()));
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
        window.setGeometry(available());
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
        window.setGeometry(available());
        frame = window.geometry();
    }
    DesktopWindow next(defaults);
    EXPECT_EQ(next.geometry(), frame);
}

TEST(DesktopWindowTest, AFrameBelowTheMinimumOrUnreadableIsNotTaken)
{
    test::MemoryDefaults defaults;
    defaults.values.insert(DesktopWindow::frameKey, u"not a frame"_s);
    DesktopWindow unreadable(defaults);
    EXPECT_EQ(unreadable.size(), DesktopWindow::initialSize.boundedTo(available().size()));

    {
        DesktopWindow small(defaults);
        small.setMinimumSize(200, 200);
        small.resize(400, 300);
        small.saveFrame();
    }
    DesktopWindow restored(defaults);
    EXPECT_EQ(restored.size(), DesktopWindow::smallestSize.boundedTo(available().size()));
}

// A frame saved on a larger screen (or at a smaller scale) opens inside this one.
TEST(DesktopWindowTest, ARestoredFrameLargerThanTheScreenIsFittedToIt)
{
    test::MemoryDefaults defaults;
    {
        DesktopWindow large(defaults);
        large.setMinimumSize(0, 0);
        large.setGeometry(QRect(-300, -120, 1920, 1200));
        large.saveFrame();
    }
    DesktopWindow restored(defaults);
    EXPECT_TRUE(available().contains(restored.geometry()))
        << restored.geometry().x() << "," << restored.geometry().y() << " " << restored.geometry().width() << "x"
        << restored.geometry().height();
    EXPECT_EQ(restored.size(), available().size());
}

} // namespace
