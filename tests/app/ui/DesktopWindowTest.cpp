#include "app/ui/DesktopWindow.h"

#include "support/MemoryDefaults.h"
#include "support/Screenshot.h"
#include "support/WaitUntil.h"
#include "support/WestonSession.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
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

// A colour nothing else on the desktop shows, to find a window's own area on the screen by.
class Marker : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::magenta); }
};

// Where the marker shows on the picture: its bounding box.
QRect shownArea(const QImage &picture)
{
    QRect area;
    const QRgb magenta = qRgb(255, 0, 255) & RGB_MASK;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) & RGB_MASK) == magenta)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Wayland tells a client the whole output is free, bars and all, and the compositor
// places the window: on a 1280 by 720 output under weston's bar it must still fit whole.
TEST(DesktopWindowTest, NativelyOnWaylandTheFirstWindowIsWhollyOnASmallOutput)
{
    if (!test::WestonSession::onWayland()) {
        if (const auto skipped = test::WestonSession::runThisTestNatively())
            GTEST_SKIP() << *skipped;
        return;
    }
    // Until the desktop shell has drawn its bar, weston places windows as if it had none.
    const auto drawn = [](const QImage &shown, int y) { return (shown.pixel(shown.width() / 2, y) & RGB_MASK) != 0; };
    ASSERT_TRUE(test::waitUntil([&drawn] {
        const QImage shown = QImage::fromData(test::WestonSession::screenshot());
        return !shown.isNull() && drawn(shown, 2) && drawn(shown, shown.height() / 2);
    }));
    test::MemoryDefaults defaults;
    DesktopWindow window(defaults);
    window.setCentralWidget(new Marker);
    window.present();
    // Framed: Qt draws the title bar itself there, and the window fits itself to it.
    ASSERT_TRUE(test::waitUntil(
        [&window] { return window.windowHandle()->isExposed() && window.frameGeometry().height() > window.height(); }));
    const int titleBar = window.geometry().top() - window.frameGeometry().top();
    QImage shown;
    QRect found;
    const bool whole = test::waitUntil(
        [&] {
            shown = QImage::fromData(test::WestonSession::screenshot());
            found = shownArea(shown);
            return found.size() == window.size();
        },
        20000);
    test::saveScreenshot(QPixmap::fromImage(shown), u"wayland-first-window"_s);
    EXPECT_TRUE(whole) << "the window is " << window.width() << "x" << window.height() << ", the output shows "
                       << found.width() << "x" << found.height() << " of it at " << found.x() << "," << found.y();
    // Its title bar is on the output too.
    EXPECT_GE(found.top(), titleBar);
}

} // namespace
