#include "kit/ui/ThemeScope.h"
#include "menubar/ui/MenuBarMenus.h"
#include "menubar/ui/MenuBarPanel.h"
#include "menubar/ui/MenuBarPanelController.h"
#include "menubar/ui/MenuBarTray.h"
#include "menubar/ui/PopoverView.h"
#include "platform/NotificationService.h"
#include "platform/ui/TrayStatusItem.h"
#include "support/AccessibleAudit.h"
#include "support/FakeLoginItem.h"
#include "support/FakeMenuBar.h"
#include "support/FakePopoverReader.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"
#include "support/WaitUntil.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Shows the real tray item and the panel over a day of figures. With
// KIVO_SCREENSHOT_DIR set it saves what it shows there (scripts/menubar-screenshots runs
// it on a virtual screen with a tray host); without a tray the controller runs all the same.
namespace kivo {
namespace {

MetricValue metric(double value, double change, QList<double> sparkline)
{
    return MetricValue{value, change, sparkline, std::nullopt};
}

PopoverReader::Figures dayOfFigures()
{
    PopoverReader::Figures figures;
    figures.data.revenue = metric(48310, 12.4, {3100, 4200, 3900, 5200, 6100, 7400, 8200});
    figures.data.spend = metric(9800, -4, {1500, 1400, 1380, 1410, 1390, 1360, 1350});
    figures.data.profit = metric(14100, 22, {1800, 2100, 1900, 2300, 2500, 2600, 2900});
    figures.data.purchases = metric(412, 9, {50, 55, 52, 61, 60, 66, 68});
    figures.data.aov = metric(117, 3, {110, 112, 116, 115, 118, 117, 117});
    figures.data.rto = metric(6.8, 1.5, {6.1, 6.4, 6.2, 6.9, 7.0, 6.8, 6.8});
    MetricsMeta meta;
    meta.commerce = CommerceMeta{u"shopify"_s, u"Acme Store"_s, true};
    meta.revenueSource = u"shopify"_s;
    meta.dataHealth = DataHealth{{}, {}, {}, u"healthy"_s};
    figures.meta = meta;
    figures.currency = u"USD"_s;
    return figures;
}

// Lets the event loop run for a while before a picture is kept (a tray host embedding the
// icon, a tooltip coming up), which nothing here signals.
void settle(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(MenuBarScreenshotTest, TrayItemAndPanel)
{
    test::ThemeScope theme;
    test::MemoryDefaults defaults;
    test::ManualClock clock;
    test::RecordingUrlOpener opener;
    test::FakeLoginItem login;
    NotificationService notifications;
    test::FakeMenuBarAccount account;
    test::FakeMenuBarWindow window;
    test::FakeMenuBarAlerts alerts;

    MenuBarTray::Environment environment;
    auto reader = std::make_unique<test::FakePopoverReader>();
    test::FakePopoverReader &figures = *reader;
    figures.answer = dayOfFigures();
    figures.goal = GoalsPace::MenuLine{u"Sales: on pace for $1.2M of $1.5M this month"_s, GoalsPace::Tone::bad};
    environment.reader = std::move(reader);
    Preferences preferences(defaults);
    MenuBarTray controller(account, window, &alerts, PlatformSeams{login, opener, preferences, notifications, defaults},
                           clock, std::move(environment));

    account.set(AccountSessionState::signedIn,
                {Brand{u"b1"_s, u"Acme & Co"_s, {}, {}}, Brand{u"b2"_s, u"Second Shop"_s, {}, {}}});
    alerts.setUnread(2);
    test::drainEvents();

    auto *tray = dynamic_cast<TrayStatusItem *>(&controller.statusItem());
    ASSERT_TRUE(tray);
    EXPECT_EQ(
        tray->toolTip(),
        u"Kivo Ads, 2 unread alerts \u00B7 Acme & Co \u00B7 today $48.3K \u00B7 2 unread alerts in all businesses"_s);

    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    controller.panelController().openPanel(QPoint(area.right() - 60, screen->geometry().top() + 12));
    MenuBarPanel &shown = controller.panelController().panel();
    ASSERT_TRUE(test::waitUntil([&] { return shown.isVisible() && shown.windowOpacity() == 1.0; }));
    ASSERT_TRUE(controller.panelController().isPanelOpen());
    EXPECT_EQ(controller.panelController().panel().width(), PopoverView::width);
    EXPECT_TRUE(controller.panelController().popover().figures()->isVisible());
    EXPECT_TRUE(controller.panelController().popover().goalLine()->isVisible());
    EXPECT_TRUE(area.contains(controller.panelController().panel().geometry()));
    // A screen reader hears every control of the panel by a name.
    EXPECT_EQ(test::namelessObjects(&shown), QStringList());
    const QPixmap panel = controller.panelController().panel().grab();
    EXPECT_FALSE(panel.isNull());

    const QString folder = qEnvironmentVariable("KIVO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const auto save = [&folder](const QPixmap &picture, const char *name) {
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + QLatin1String(name)));
    };
    save(panel, "panel-ready.png");
    save(QPixmap::fromImage(TrayStatusItem::render(22, false)), "icon-22.png");
    save(QPixmap::fromImage(TrayStatusItem::render(22, true)).scaled(88, 88), "icon-dot-88.png");
    {
        // Its separators must show against the menu.
        std::unique_ptr<QMenu> menu(controller.menus().buildSettingsMenu());
        menu->popup(area.center());
        settle(200);
        save(menu->grab(), "settings-menu.png");
    }
    if (controller.statusItem().isAvailable()) {
        settle(1500);
        save(screen->grabWindow(0), "screen-panel-open.png");
        // The figure is the icon's tooltip: point at the icon and wait for it.
        const QRect icon = tray->tray()->geometry();
        if (icon.isValid()) {
            controller.panelController().closePanel(u"action"_s);
            // Tooltips wake on movement inside the icon, so the pointer arrives, then moves.
            QCursor::setPos(icon.center() - QPoint(3, 3));
            settle(300);
            QCursor::setPos(icon.center());
            settle(2500);
            save(screen->grabWindow(0), "screen-tooltip.png");
            controller.panelController().openPanel(QPoint(area.right() - 60, screen->geometry().top() + 12));
            settle(300);
        }
    }

    // The other faces of the panel: a failed first load, loading, signed out.
    figures.error = std::make_exception_ptr(URLError(URLError::Code::notConnectedToInternet));
    controller.menus().choose(u"b2"_s);
    settle(100);
    save(controller.panelController().panel().grab(), "panel-failed.png");
    figures.error = nullptr;
    figures.hold = true;
    controller.menus().choose(PopoverMetrics::allBrandsSelection);
    settle(100);
    save(controller.panelController().panel().grab(), "panel-loading.png");
    account.set(AccountSessionState::signedOut, {});
    settle(100);
    save(controller.panelController().panel().grab(), "panel-signed-out.png");
    controller.panelController().closePanel(u"action"_s);
    if (controller.statusItem().isAvailable()) {
        settle(500);
        save(screen->grabWindow(0), "screen-signed-out.png");
    }
}

} // namespace
} // namespace kivo
