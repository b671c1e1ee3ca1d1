/*
 * Pins down that equal palettes leave sharedPalette with one cache key, and that scroll areas
 * built and deleted repeatedly under the theme do not push a marker pixmap out of a small
 * QPixmapCache.
 */
#include "kit/ui/SharedPalette.h"
#include "kit/ui/Theme.h"
#include "kit/ui/ThemeScope.h"

#include <QPixmapCache>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

TEST(SharedPaletteTest, EqualColoursShareOneIdentity)
{
    QPalette first;
    first.setColor(QPalette::Window, Qt::darkBlue);
    QPalette second;
    second.setColor(QPalette::Window, Qt::darkBlue);
    second.setCurrentColorGroup(QPalette::Inactive);
    // Each palette has its own key although the colours match; without this precondition the equal
    // keys below would prove nothing.
    ASSERT_NE(first.cacheKey(), second.cacheKey());

    const QPalette shared = sharedPalette(first);
    const QPalette again = sharedPalette(second);
    EXPECT_EQ(again.cacheKey(), shared.cacheKey());
    // Sharing the key must not cost the caller its current colour group, here Inactive.
    EXPECT_EQ(again.currentColorGroup(), QPalette::Inactive);
    EXPECT_EQ(again, second);

    QPalette other = second;
    other.setColor(QPalette::Window, Qt::darkRed);
    EXPECT_NE(sharedPalette(other).cacheKey(), shared.cacheKey());
}

// A section's screen, built again on every switch, has a scroll area of its own; what its
// scroll bars add to Qt's pixmap cache would push out the oldest entry of a small cache.
TEST(SharedPaletteTest, ScrollBarsMadeAgainAndAgainAddNothingToThePixmapCache)
{
    test::ThemeScope theme;
    QWidget window;
    Theme::setSurface(&window, Theme::Surface::canvas);
    auto *column = new QVBoxLayout(&window);
    window.resize(200, 300);
    window.show();
    const auto drawNewScrollArea = [&] {
        auto *area = new QScrollArea;
        auto *page = new QWidget;
        page->setMinimumHeight(2000);
        area->setWidget(page);
        area->setWidgetResizable(true);
        column->addWidget(area);
        QCoreApplication::sendPostedEvents();
        window.grab();
        delete area;
    };
    drawNewScrollArea();
    // The cache is global to the process, so its limit is kept here and put back at the end for
    // later tests.
    const int limit = QPixmapCache::cacheLimit();
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(40);
    // One area's pixmaps enter the emptied cache before the marker, so only pixmaps that later
    // areas add anew could displace it.
    drawNewScrollArea();
    QPixmap oldest(16, 16);
    oldest.fill(Qt::red);
    QPixmapCache::insert(u"oldest"_s, oldest);
    for (int i = 0; i < 40; ++i)
        drawNewScrollArea();
    EXPECT_TRUE(QPixmapCache::find(u"oldest"_s, &oldest));
    QPixmapCache::setCacheLimit(limit);
}
