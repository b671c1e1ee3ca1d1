/*
 * Two signal connections keep the window and the tray in step, and one shared flag stops a reload
 * from echoing back to the window that began it.
 */
#include "menubar/TodayTogether.h"

#include "kit/MetricPeriod.h"
#include "menubar/PopoverStore.h"
#include "shell/SectionHost.h"

#include <QScopedValueRollback>

#include <memory>

namespace kivo {

namespace {

bool showsToday(const PopoverStore &tray, const QString &brandID)
{
    return tray.selection() == brandID && tray.period() == MetricPeriod::today;
}

} // namespace

void refreshTogether(SectionHost &shell, PopoverStore &tray, std::function<void()> refreshTray, QObject *context)
{
    // Set while the window's forced reload starts the tray's: that reload has read the
    // sidebar's line already.
    const auto fromWindow = std::make_shared<bool>(false);
    QObject::connect(&shell, &SectionHost::refreshStarted, context,
                     [&tray, fromWindow, refreshTray = std::move(refreshTray)](const QString &brandID) {
                         if (!showsToday(tray, brandID))
                             return;
                         // The flag is true only while refreshTray() runs, so it covers a
                         // loadStarted emitted before that call returns; a later one counts as the
                         // tray's own load and rereads the sidebar's line.
                         const QScopedValueRollback<bool> starting(*fromWindow, true);
                         refreshTray();
                     });
    QObject::connect(&tray, &PopoverStore::loadStarted, context, [&shell, &tray, fromWindow] {
        if (*fromWindow)
            return;
        const auto business = shell.business();
        if (business && showsToday(tray, business->brandID))
            shell.reloadSalesLine();
    });
}

} // namespace kivo
