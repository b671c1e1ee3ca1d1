#include "menubar/TodayTogether.h"

#include "kit/MetricPeriod.h"
#include "menubar/PopoverStore.h"
#include "shell/SectionHost.h"

namespace kivo {

namespace {

bool showsToday(const PopoverStore &tray, const QString &brandID)
{
    return tray.selection() == brandID && tray.period() == MetricPeriod::today;
}

} // namespace

void refreshTogether(SectionHost &shell, PopoverStore &tray, std::function<void()> refreshTray, QObject *context)
{
    QObject::connect(&shell, &SectionHost::refreshStarted, context,
                     [&tray, refreshTray = std::move(refreshTray)](const QString &brandID) {
                         if (showsToday(tray, brandID))
                             refreshTray();
                     });
    QObject::connect(&tray, &PopoverStore::loadStarted, context, [&shell, &tray] {
        const auto business = shell.business();
        if (business && showsToday(tray, business->brandID))
            shell.reloadSalesLine();
    });
}

} // namespace kivo
