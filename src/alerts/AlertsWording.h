#pragma once

#include "alerts/AlertsList.h"
#include "kit/DesignToken.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The texts and choices of the Alerts section's views, kept apart from the widgets so
// that they are checked without a display.
namespace kivo::AlertsWording {

QString leadLabel(); // "Alerts · last 14 days"
QString leadSentence();
QString notifyTitle(); // the notification switch's label
// Notifications could not be turned on: the desktop refused them, or no notification
// service runs to ask.
QString refusalNote(bool serviceRunning);

// Counted from the read flags; 0 without a list.
int unread(const std::optional<AlertsList> &list);
// "%@ unread", "You’re all caught up", or "Your alerts" without a list.
QString headline(const std::optional<AlertsList> &list);

// What stands below the notifications block.
enum class Body {
    notReady, // the service does not write alerts for the business yet
    empty,    // no alerts in the last 14 days
    list,     // the box of rows
    failure,  // no list, a failed load: "Your alerts" with Retry
    loading,  // no list yet
};
struct Parts
{
    // With a list: the failure line for "The latest alerts" above it.
    bool failureAbove = false;
    Body body = Body::loading;
    bool operator==(const Parts &) const = default;
};
Parts parts(const std::optional<AlertsList> &list, const std::optional<QString> &problem);

bool showsMarkAll(const std::optional<AlertsList> &list);
QString markAllTitle(bool marking);

struct Icon
{
    QString symbol;
    ColorToken color;
    QString label; // spoken
    bool operator==(const Icon &) const = default;
};
Icon icon(AlertItem::Severity severity);

// The short ages of the rows: "just now", "%@ min ago", "%@ h ago" up to 23, then
// "%@ d ago"; empty without a date.
QString ago(const std::optional<QDateTime> &date, const QDateTime &now);

// The title and body as a row shows and speaks them: cut to a length a row can hold,
// however long the service made them.
QString rowTitle(const AlertItem &alert);
QString rowBody(const AlertItem &alert);

// The unread mark, spoken.
QString unreadLabel();

bool leadsSomewhere(const AlertItem &alert);
// The row's accessibility hint.
QString rowHint(const AlertItem &alert);

} // namespace kivo::AlertsWording
