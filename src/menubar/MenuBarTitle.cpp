#include "menubar/MenuBarTitle.h"

#include "kit/LocalizedText.h"
#include "menubar/PopoverSnapshot.h"

namespace kivo {

MenuBarTitle MenuBarTitle::make(bool showRevenue, const PopoverPhase &phase, const QString &figures, bool converted,
                                int unreadAlerts)
{
    using Kind = PopoverPhase::Kind;
    QString text;
    if (showRevenue) {
        if (phase.kind == Kind::failed)
            text = QStringLiteral("\u2014");
        else if (phase.kind != Kind::signedOut && phase.kind != Kind::noBusiness)
            text = figures;
        text = PopoverSnapshot::approximately(text, converted);
    }
    if (!text.isEmpty())
        text.prepend(QLatin1Char(' '));

    QString label = QStringLiteral("Kivo Ads");
    if (unreadAlerts > 0)
        label = localizedText(unreadAlerts == 1 ? QStringLiteral("Kivo Ads, %@ unread alert")
                                                : QStringLiteral("Kivo Ads, %@ unread alerts"),
                              {QString::number(unreadAlerts)});
    return {text, unreadAlerts > 0, label};
}

QString MenuBarTitle::toolTip(const std::optional<QString> &business, MetricPeriod period, const QString &title,
                              int unreadAlerts)
{
    QStringList parts{QStringLiteral("Kivo Ads")};
    if (business && !business->isEmpty())
        parts.append(*business);
    const QString figure = title.trimmed();
    if (!figure.isEmpty() && figure != QStringLiteral("\u2026") && figure != QStringLiteral("\u2014")) {
        QString when;
        switch (period) {
        case MetricPeriod::today: when = localizedText(QStringLiteral("today %@"), {figure}); break;
        case MetricPeriod::yesterday: when = localizedText(QStringLiteral("yesterday %@"), {figure}); break;
        case MetricPeriod::week: when = localizedText(QStringLiteral("last 7 days %@"), {figure}); break;
        case MetricPeriod::month: when = localizedText(QStringLiteral("last 30 days %@"), {figure}); break;
        }
        parts.append(when);
    }
    if (unreadAlerts > 0)
        parts.append(
            localizedText(unreadAlerts == 1 ? QStringLiteral("%@ unread alert") : QStringLiteral("%@ unread alerts"),
                          {QString::number(unreadAlerts)}));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString MenuBarTitle::alertsItem(int unreadAlerts)
{
    return unreadAlerts > 0 ? localizedText(QStringLiteral("Alerts (%@ unread)"), {QString::number(unreadAlerts)})
                            : localizedText(QStringLiteral("Alerts"));
}

} // namespace kivo
