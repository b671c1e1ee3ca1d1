/*
 * Checks the menu bar's pure rules: which business is selected, where the panel opens, how the
 * sparkline is scaled and what the title and tooltip say. Most tests walk a table of named cases
 * and print the name on a mismatch, so one failing case doesn't hide the rest. Nothing is shared
 * between the tests, and a new case needs only a new row.
 */
#include "menubar/MenuBarLinks.h"
#include "menubar/MenuBarTitle.h"
#include "menubar/PanelPlacement.h"
#include "menubar/PopoverSelection.h"
#include "menubar/PopoverSparkline.h"
#include "metrics/PopoverMetrics.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

// Only the id and a name derived from it are filled in, such as b1 and Shop b1.
Brand brand(const char *id)
{
    return Brand{QString::fromLatin1(id), u"Shop "_s + QString::fromLatin1(id), {}, {}};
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
    // The saved choice holds while it is still possible: a listed business, or all when there are
    // at least two. Otherwise the fallback is taken if it is listed, and failing that the first
    // business. With b1 alone, a saved all and the fallback zz give b1. An empty list gives
    // nothing, whatever was saved.
    const Case cases[] = {
        {"all with two businesses", all, u"b1"_s, two, all},
        {"all with one business falls to the window's", all, u"b1"_s, one, u"b1"_s},
        {"all with one business and a foreign fallback", all, u"zz"_s, one, u"b1"_s},
        {"saved business kept", u"b2"_s, u"b1"_s, two, u"b2"_s},
        {"gone business falls to the window's", u"gone"_s, u"b2"_s, two, u"b2"_s},
        {"nothing saved, no window business", nullopt, nullopt, two, u"b1"_s},
        {"no businesses", u"b1"_s, u"b1"_s, {}, nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopoverSelection::resolve(c.saved, c.fallback, c.brands), c.expected) << c.name;
}

// A panel below the item starts 5 under the reserved bar: 24 + 5 = 29. If it is too tall it moves
// up to end at the area's bottom: 400 - 390 = 10. For a tray at the bottom it ends 5 above the
// area's edge, 776 - 5 - 400 = 371, but never starts above the area's top.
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
    // The left edge is the pointer minus half the width, 640 - 170 = 470, then held 8 inside the
    // area. Near the right edge that gives 1280 - 8 - 340 = 932. In an area 300 wide both margins
    // can't be kept, and the right one decides: 300 - 8 - 340 = -48. For a width of 341, 469.5
    // becomes 470 and -1170.5 becomes -1171.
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
    // The values are spread evenly over the width and scaled between their lowest and highest,
    // with y growing downwards: 1 lies at 16, 3 at 0, and 2 halfway at 8. Fewer than two values
    // give no line. Equal values leave no span to scale by, so they need a rule of their own.
    EXPECT_EQ(PopoverSparkline::points({1, 3, 2}, box),
              (QList<QPointF>{QPointF(0, 16), QPointF(22, 0), QPointF(44, 8)}));
    // A flat series runs through the middle.
    EXPECT_EQ(PopoverSparkline::points({5, 5}, box), (QList<QPointF>{QPointF(0, 8), QPointF(44, 8)}));
}

TEST(MenuBarTitleTest, TextDotAndLabel)
{
    using Kind = PopoverPhase::Kind;
    const QString figure = u"$1.2K"_s;
    const QString dash = u"\u2014"_s;
    const QString loading = u"\u2026"_s;
    struct Case
    {
        const char *name;
        bool show;
        PopoverPhase phase;
        QString figures;
        bool converted;
        QString text;
    };
    // A shown text starts with a space to set it off from the icon. The approximation sign is
    // added only to a real sales figure, so a dash stays bare even when converted is set. A failed
    // phase shows the dash whatever figure it is handed, while a stale one keeps its figure.
    const Case cases[] = {
        {"sales turned off", false, PopoverPhase::of(Kind::ready), figure, false, QString()},
        {"restoring without figures", true, PopoverPhase::of(Kind::firstLoad), loading, false, u" \u2026"_s},
        {"store sales", true, PopoverPhase::of(Kind::ready), figure, false, u" $1.2K"_s},
        {"converted", true, PopoverPhase::of(Kind::ready), figure, true, u" \u2248$1.2K"_s},
        {"converted but not sales", true, PopoverPhase::of(Kind::ready), dash, true, u" \u2014"_s},
        {"stale keeps the figure", true, PopoverPhase::stale(u"x"_s), figure, false, u" $1.2K"_s},
        {"failed", true, PopoverPhase::failed(u"x"_s), loading, true, u" \u2014"_s},
        {"signed out", true, PopoverPhase::of(Kind::signedOut), loading, false, QString()},
        {"no business", true, PopoverPhase::of(Kind::noBusiness), loading, false, QString()},
    };
    for (const Case &c : cases) {
        const MenuBarTitle title = MenuBarTitle::make(c.show, c.phase, c.figures, c.converted, 0);
        EXPECT_EQ(title, (MenuBarTitle{c.text, false, u"Kivo Ads"_s})) << c.name;
    }

    // The dot and the spoken label depend on the unread count alone, so they remain when sales are
    // turned off. One alert takes the singular.
    EXPECT_EQ(MenuBarTitle::make(false, PopoverPhase::of(Kind::ready), figure, false, 3),
              (MenuBarTitle{QString(), true, u"Kivo Ads, 3 unread alerts"_s}));
    EXPECT_EQ(MenuBarTitle::make(true, PopoverPhase::of(Kind::ready), figure, false, 1).accessibleLabel,
              u"Kivo Ads, 1 unread alert"_s);
}

TEST(MenuBarTitleTest, TheTooltipReadsAsOneSentence)
{
    const QString name = u"Saffron & Sage"_s;
    const QString dot = u" \u00B7 "_s;
    struct Case
    {
        const char *name;
        std::optional<QString> business;
        MetricPeriod period;
        QString title;
        int unread;
        QString expected;
        // The default lets the rows that don't concern several businesses leave this field out.
        bool ofAll = false;
    };
    const QString three = u"Kivo Ads, 3 unread alerts"_s;
    // The parts are joined by dots: label, business, then period and figure. The figure's part is
    // left out when the title is empty, an ellipsis or a dash, since none of these is an amount.
    // With ofAll set, a last part repeats the count for all businesses, even when sales are turned
    // off.
    const Case cases[] = {
        {"everything", name, MetricPeriod::today, u" \u20B91.7L"_s, 3,
         three + dot + name + dot + u"today \u20B91.7L"_s},
        {"one alert, yesterday", name, MetricPeriod::yesterday, u" $1.2K"_s, 1,
         u"Kivo Ads, 1 unread alert"_s + dot + name + dot + u"yesterday $1.2K"_s},
        {"converted month", name, MetricPeriod::month, u" \u2248$1.2K"_s, 0,
         u"Kivo Ads"_s + dot + name + dot + u"last 30 days \u2248$1.2K"_s},
        {"loading", name, MetricPeriod::week, u" \u2026"_s, 0, u"Kivo Ads"_s + dot + name},
        {"not shown as sales", name, MetricPeriod::week, u" \u2014"_s, 3, three + dot + name},
        {"sales turned off", name, MetricPeriod::today, QString(), 0, u"Kivo Ads"_s + dot + name},
        {"no business", std::nullopt, MetricPeriod::today, QString(), 0, u"Kivo Ads"_s},
        {"alerts of several businesses", name, MetricPeriod::today, u" \u20B91.7L"_s, 3,
         three + dot + name + dot + u"today \u20B91.7L"_s + dot + u"3 unread alerts in all businesses"_s, true},
        {"one alert of several businesses", name, MetricPeriod::today, QString(), 1,
         u"Kivo Ads, 1 unread alert"_s + dot + name + dot + u"1 unread alert in all businesses"_s, true},
    };
    for (const Case &c : cases) {
        // Only the label is used here, and it comes from the unread count; the title passed as the
        // figure has no effect on it.
        const QString label =
            MenuBarTitle::make(true, PopoverPhase::of(PopoverPhase::Kind::ready), c.title, false, c.unread)
                .accessibleLabel;
        EXPECT_EQ(MenuBarTitle::toolTip(label, c.business, c.period, c.title, c.unread, c.ofAll), c.expected) << c.name;
    }
}

TEST(MenuBarLinksTest, CreateCampaignIsOnTheOrigin)
{
    EXPECT_EQ(MenuBarLinks::createCampaign().toString(), u"https://kivo.localhost/dashboard/action-queue"_s);
}

} // namespace
} // namespace kivo
