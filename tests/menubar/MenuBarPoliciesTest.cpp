#include "menubar/MenuBarLinks.h"
#include "menubar/MenuBarTitle.h"
#include "menubar/PanelPlacement.h"
#include "menubar/PopoverSelection.h"
#include "menubar/PopoverSparkline.h"
#include "metrics/PopoverMetrics.h"
#include "platform/MenuBarRefresh.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(MenuBarRefreshTest, OnlyTheOfferedIntervalsCount)
{
    for (int offered : {2, 5, 10, 30})
        EXPECT_EQ(MenuBarRefresh::minutes(offered), offered);
    for (int other : {0, 1, 3, 7, 60, -5})
        EXPECT_EQ(MenuBarRefresh::minutes(other), 5) << other;
}

Brand brand(const char *id)
{
    return Brand{QString::fromLatin1(id), QStringLiteral("Shop ") + QString::fromLatin1(id), {}, {}};
}

TEST(PopoverSelectionTest, Resolve)
{
    using std::nullopt;
    const QString all = PopoverMetrics::allBrandsSelection;
    const QList<Brand> one{brand("b1")};
    const QList<Brand> two{brand("b1"), brand("b2")};
    struct Case
    {
        const char *name;
        std::optional<QString> saved;
        std::optional<QString> fallback;
        QList<Brand> brands;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"all with two businesses", all, QStringLiteral("b1"), two, all},
        {"all with one business falls to the window's", all, QStringLiteral("b1"), one, QStringLiteral("b1")},
        {"all with one business and a foreign fallback", all, QStringLiteral("zz"), one, QStringLiteral("b1")},
        {"saved business kept", QStringLiteral("b2"), QStringLiteral("b1"), two, QStringLiteral("b2")},
        {"gone business falls to the window's", QStringLiteral("gone"), QStringLiteral("b2"), two,
         QStringLiteral("b2")},
        {"nothing saved, no window business", nullopt, nullopt, two, QStringLiteral("b1")},
        {"no businesses", QStringLiteral("b1"), QStringLiteral("b1"), {}, nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopoverSelection::resolve(c.saved, c.fallback, c.brands), c.expected) << c.name;
}

TEST(PanelPlacementTest, HangsFromThePointerInsideTheAvailableArea)
{
    // A 1280 x 800 screen whose top bar of 24 pixels is reserved.
    const QRect available(0, 24, 1280, 776);
    struct Case
    {
        const char *name;
        QPoint click;
        QRect available;
        QSize panel;
        QPoint expected;
    };
    const Case cases[] = {
        {"centred under the item", QPoint(640, 12), available, QSize(340, 400), QPoint(470, 29)},
        {"near the right edge keeps 8 inside", QPoint(1270, 12), available, QSize(340, 400), QPoint(932, 29)},
        {"near the left edge keeps 8 inside", QPoint(10, 12), available, QSize(340, 400), QPoint(8, 29)},
        {"too wide for both margins: the right one wins", QPoint(640, 12), QRect(0, 24, 300, 776), QSize(340, 400),
         QPoint(-48, 29)},
        {"too tall: sits on the bottom edge", QPoint(640, 12), QRect(0, 24, 1280, 376), QSize(340, 390),
         QPoint(470, 10)},
        {"odd width rounds halves away from zero", QPoint(640, 12), available, QSize(341, 400), QPoint(470, 29)},
        {"negative halves round away from zero too", QPoint(-1000, 12), QRect(-1280, 24, 1280, 776), QSize(341, 400),
         QPoint(-1171, 29)},
        {"tray at the bottom: over the item", QPoint(640, 790), QRect(0, 0, 1280, 776), QSize(340, 400),
         QPoint(470, 371)},
        {"tray at the bottom, panel too tall: on the top edge", QPoint(640, 790), QRect(0, 0, 1280, 300),
         QSize(340, 400), QPoint(470, 0)},
        {"unreserved tray inside the area", QPoint(640, 12), QRect(0, 0, 1280, 800), QSize(340, 400), QPoint(470, 29)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelPlacement::origin(c.click, c.available, c.panel), c.expected) << c.name;
}

TEST(PopoverSparklineTest, Points)
{
    const QRectF box(0, 0, 44, 16);
    EXPECT_TRUE(PopoverSparkline::points({}, box).isEmpty());
    EXPECT_TRUE(PopoverSparkline::points({3}, box).isEmpty());
    EXPECT_EQ(PopoverSparkline::points({1, 3, 2}, box),
              (QList<QPointF>{QPointF(0, 16), QPointF(22, 0), QPointF(44, 8)}));
    // A flat series runs through the middle.
    EXPECT_EQ(PopoverSparkline::points({5, 5}, box), (QList<QPointF>{QPointF(0, 8), QPointF(44, 8)}));
}

TEST(MenuBarTitleTest, TextDotAndLabel)
{
    using Kind = PopoverPhase::Kind;
    const QString figure = QStringLiteral("$1.2K");
    const QString dash = QStringLiteral("\u2014");
    const QString loading = QStringLiteral("\u2026");
    struct Case
    {
        const char *name;
        bool show;
        PopoverPhase phase;
        QString figures;
        bool converted;
        QString text;
    };
    const Case cases[] = {
        {"sales turned off", false, PopoverPhase::of(Kind::ready), figure, false, QString()},
        {"restoring without figures", true, PopoverPhase::of(Kind::firstLoad), loading, false,
         QStringLiteral(" \u2026")},
        {"store sales", true, PopoverPhase::of(Kind::ready), figure, false, QStringLiteral(" $1.2K")},
        {"converted", true, PopoverPhase::of(Kind::ready), figure, true, QStringLiteral(" \u2248$1.2K")},
        {"converted but not sales", true, PopoverPhase::of(Kind::ready), dash, true, QStringLiteral(" \u2014")},
        {"stale keeps the figure", true, PopoverPhase::stale(QStringLiteral("x")), figure, false,
         QStringLiteral(" $1.2K")},
        {"failed", true, PopoverPhase::failed(QStringLiteral("x")), loading, true, QStringLiteral(" \u2014")},
        {"signed out", true, PopoverPhase::of(Kind::signedOut), loading, false, QString()},
        {"no business", true, PopoverPhase::of(Kind::noBusiness), loading, false, QString()},
    };
    for (const Case &c : cases) {
        const MenuBarTitle title = MenuBarTitle::make(c.show, c.phase, c.figures, c.converted, 0);
        EXPECT_EQ(title, (MenuBarTitle{c.text, false, QStringLiteral("Kivo Ads")})) << c.name;
    }

    EXPECT_EQ(MenuBarTitle::make(false, PopoverPhase::of(Kind::ready), figure, false, 3),
              (MenuBarTitle{QString(), true, QStringLiteral("Kivo Ads, 3 unread alerts")}));
    EXPECT_EQ(MenuBarTitle::make(true, PopoverPhase::of(Kind::ready), figure, false, 1).accessibleLabel,
              QStringLiteral("Kivo Ads, 1 unread alert"));
}

TEST(MenuBarTitleTest, TheTooltipReadsAsOneSentence)
{
    const QString name = QStringLiteral("Saffron & Sage");
    const QString dot = QStringLiteral(" \u00B7 ");
    struct Case
    {
        const char *name;
        std::optional<QString> business;
        MetricPeriod period;
        QString title;
        int unread;
        QString expected;
    };
    const Case cases[] = {
        {"everything", name, MetricPeriod::today, QStringLiteral(" \u20B91.7L"), 3,
         QStringLiteral("Kivo Ads") + dot + name + dot + QStringLiteral("today \u20B91.7L") + dot
             + QStringLiteral("3 unread alerts")},
        {"one alert, yesterday", name, MetricPeriod::yesterday, QStringLiteral(" $1.2K"), 1,
         QStringLiteral("Kivo Ads") + dot + name + dot + QStringLiteral("yesterday $1.2K") + dot
             + QStringLiteral("1 unread alert")},
        {"converted month", name, MetricPeriod::month, QStringLiteral(" \u2248$1.2K"), 0,
         QStringLiteral("Kivo Ads") + dot + name + dot + QStringLiteral("last 30 days \u2248$1.2K")},
        {"loading", name, MetricPeriod::week, QStringLiteral(" \u2026"), 0, QStringLiteral("Kivo Ads") + dot + name},
        {"not shown as sales", name, MetricPeriod::week, QStringLiteral(" \u2014"), 2,
         QStringLiteral("Kivo Ads") + dot + name + dot + QStringLiteral("2 unread alerts")},
        {"sales turned off", name, MetricPeriod::today, QString(), 0, QStringLiteral("Kivo Ads") + dot + name},
        {"no business", std::nullopt, MetricPeriod::today, QString(), 0, QStringLiteral("Kivo Ads")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuBarTitle::toolTip(c.business, c.period, c.title, c.unread), c.expected) << c.name;
}

TEST(MenuBarLinksTest, CreateCampaignIsOnTheOrigin)
{
    EXPECT_EQ(MenuBarLinks::createCampaign().toString(),
              QStringLiteral("https://kivo.localhost/dashboard/action-queue"));
}

TEST(PanelPlacementTest, HangsFromTheIconWhereTheTrayTellsWhereItIs)
{
    EXPECT_EQ(PanelPlacement::anchor(QRect(1200, 0, 24, 24), QPoint(5, 5)), QPoint(1211, 11));
    // No place given (a StatusNotifierItem host), or an empty one: the pointer.
    EXPECT_EQ(PanelPlacement::anchor(QRect(), QPoint(640, 10)), QPoint(640, 10));
    EXPECT_EQ(PanelPlacement::anchor(QRect(100, 0, 0, 0), QPoint(640, 10)), QPoint(640, 10));
}

} // namespace
} // namespace kivo
