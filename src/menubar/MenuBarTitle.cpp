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

} // namespace kivo
