/*
 * Turns the alerts list, its load problem and single alerts into the texts, icons and choices that
 * the Alerts views show. The functions hold no state: each works from its arguments alone, and the
 * current time is passed in. The unread count feeds both the headline and the choice to offer
 * marking all as read, so the two agree for the same list.
 */
#include "alerts/AlertsWording.h"

#include "kit/LocalizedText.h"
#include "kit/UserCharacters.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo::AlertsWording {

namespace {

// The title wraps over as many lines as it needs and the body shows four lines at most:
// past these lengths nothing more would be read, only laid out.
constexpr qsizetype rowTitleLimit = 300;
constexpr qsizetype rowBodyLimit = 800;

// Halves away from zero.
qint64 rounded(double value)
{
    // std::round takes halves away from zero: 1.5 gives 2 and -0.5 gives -1.
    return qint64(std::round(value));
}

} // namespace

QString leadLabel()
{
    return localizedText("Alerts · last 14 days");
}

QString leadSentence()
{
    return localizedText(
        "What Kivo Ads noticed about your ads and store. Read or unread is yours alone; your team keeps their own.");
}

QString notifyTitle()
{
    return localizedText("Notify me on this computer when a new alert arrives");
}

QString refusalNote(bool serviceRunning)
{
    if (!serviceRunning)
        return localizedText(
            "No notification service is running on this desktop, so Kivo Ads can’t show notifications.");
    return localizedText(
        "Your desktop didn’t allow notifications. Turn them on for Kivo Ads in your desktop’s notification settings.");
}

int unread(const std::optional<AlertsList> &list)
{
    if (!list)
        return 0;
    return int(
        std::count_if(list->alerts.cbegin(), list->alerts.cend(), [](const AlertItem &item) { return !item.read; }));
}

QString headline(const std::optional<AlertsList> &list)
{
    if (!list)
        return localizedText("Your alerts");
    const int count = unread(list);
    // A list without unread alerts reads as caught up, an empty one included.
    if (count > 0)
        return localizedText("%@ unread", {QString::number(count)});
    return localizedText("You’re all caught up");
}

Parts parts(const std::optional<AlertsList> &list, const std::optional<QString> &problem)
{
    // A list that is already there stays on show when a later load fails; the problem then only
    // raises the failure line above it. Without a list the problem takes the body itself, so the
    // flag stays false. Storage that is not ready is tested before emptiness, so an empty list in
    // that state reads as not ready.
    if (list) {
        Body body = Body::list;
        if (!list->storageReady)
            body = Body::notReady;
        else if (list->alerts.isEmpty())
            body = Body::empty;
        return {problem.has_value(), body};
    }
    return {false, problem ? Body::failure : Body::loading};
}

bool showsMarkAll(const std::optional<AlertsList> &list)
{
    return unread(list) > 0;
}

QString markAllTitle(bool marking)
{
    return marking ? localizedText("Marking…") : localizedText("Mark all read");
}

Icon icon(AlertItem::Severity severity)
{
    switch (severity) {
    // Leaves the switch for the plain note below, which also serves a value outside the
    // enumerators.
    case AlertItem::Severity::info: break;
    case AlertItem::Severity::warning:
        return {u"exclamationmark.triangle"_s, ColorToken::caution, localizedText("Warning")};
    case AlertItem::Severity::alert: return {u"exclamationmark.circle"_s, ColorToken::negative, localizedText("Alert")};
    }
    return {u"info.circle"_s, ColorToken::textSecondary, localizedText("Note")};
}

QString ago(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date)
        return {};
    // Rounded to the nearest minute: 29 s gives 0 and reads "just now", 30 s gives 1. A date later
    // than now gives zero or less and reads "just now" too.
    const qint64 minutes = rounded(double(date->msecsTo(now)) / 60000.0);
    if (minutes < 1)
        return localizedText("just now");
    if (minutes <= 59)
        return localizedText("%@ min ago", {QString::number(minutes)});
    // Hours come from the rounded minutes, and days from the rounded hours: 89 min is 1 h and 90
    // min is 2 h, while 1410 min (23.5 h) rounds to 24 and so reads as 1 d.
    const qint64 hours = rounded(double(minutes) / 60.0);
    if (hours <= 23)
        return localizedText("%@ h ago", {QString::number(hours)});
    return localizedText("%@ d ago", {QString::number(rounded(double(hours) / 24.0))});
}

QString rowTitle(const AlertItem &alert)
{
    return UserCharacters::shortened(alert.title, rowTitleLimit);
}

QString rowBody(const AlertItem &alert)
{
    return UserCharacters::shortened(alert.body, rowBodyLimit);
}

QString unreadLabel()
{
    return localizedText("Unread");
}

bool leadsSomewhere(const AlertItem &alert)
{
    // Asks the same destination rule by path, so the hint promises to open something only when the
    // path resolves to a destination.
    return AlertsList::destination(alert.actionPath).kind != AlertsList::Destination::Kind::none;
}

QString rowHint(const AlertItem &alert)
{
    return leadsSomewhere(alert) ? localizedText("Marks it read and opens it") : localizedText("Marks it read");
}

} // namespace kivo::AlertsWording
