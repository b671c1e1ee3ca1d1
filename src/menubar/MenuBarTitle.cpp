/*
 * Words what the tray item says from plain values, keeping no state between calls.
 * MenuBarPresenter calls make first and then hands its text and label to toolTip, so toolTip has
 * to recognise the placeholders that make lets through as well as real figures.
 */
#include "menubar/MenuBarTitle.h"

#include "kit/LocalizedText.h"
#include "menubar/PopoverSnapshot.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

MenuBarTitle MenuBarTitle::make(bool showRevenue, const PopoverPhase &phase, const QString &figures, bool converted,
                                int unreadAlerts)
{
    using Kind = PopoverPhase::Kind;
    // Gets no figure when sales are hidden, when signed out or without a business; a failed load
    // gets the dash instead.
    QString text;
    if (showRevenue) {
        if (phase.kind == Kind::failed)
            text = u"\u2014"_s;
        else if (phase.kind != Kind::signedOut && phase.kind != Kind::noBusiness)
            text = figures;
        text = PopoverSnapshot::approximately(text, converted);
    }
    // The space sets the text off from the mark. An empty text gets none, so that it still counts
    // as empty.
    if (!text.isEmpty())
        text.prepend(QLatin1Char(' '));

    QString label = u"Kivo Ads"_s;
    if (unreadAlerts > 0)
        label = localizedText(unreadAlerts == 1 ? u"Kivo Ads, %@ unread alert"_s : u"Kivo Ads, %@ unread alerts"_s,
                              {QString::number(unreadAlerts)});
    return {text, unreadAlerts > 0, label};
}

QString MenuBarTitle::toolTip(const QString &label, const std::optional<QString> &business, MetricPeriod period,
                              const QString &title, int unreadAlerts, bool ofAllBusinesses)
{
    QStringList parts{label};
    // An empty name is skipped like a missing one, as it would leave two separators with nothing
    // between them.
    if (business && !business->isEmpty())
        parts.append(*business);
    const QString figure = title.trimmed();
    if (!figure.isEmpty() && figure != u"\u2026"_s && figure != u"\u2014"_s) {
        QString when;
        switch (period) {
        case MetricPeriod::today: when = localizedText(u"today %@"_s, {figure}); break;
        case MetricPeriod::yesterday: when = localizedText(u"yesterday %@"_s, {figure}); break;
        case MetricPeriod::week: when = localizedText(u"last 7 days %@"_s, {figure}); break;
        case MetricPeriod::month: when = localizedText(u"last 30 days %@"_s, {figure}); break;
        }
        parts.append(when);
    }
    // The label from make already gives the count, so it is repeated only to say that it covers
    // more than the business named.
    if (unreadAlerts > 0 && ofAllBusinesses)
        parts.append(localizedText(unreadAlerts == 1 ? u"%@ unread alert in all businesses"_s
                                                     : u"%@ unread alerts in all businesses"_s,
                                   {QString::number(unreadAlerts)}));
    return parts.join(u" \u00B7 "_s);
}

QString MenuBarTitle::alertsItem(int unreadAlerts)
{
    return unreadAlerts > 0 ? localizedText(u"Alerts (%@ unread)"_s, {QString::number(unreadAlerts)})
                            : localizedText(u"Alerts"_s);
}

} // namespace kivo
