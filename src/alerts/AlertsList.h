#pragma once

#include "alerts/AlertItem.h"
#include "shell/ShellSection.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace kivo {

// One business's alerts as the service last answered them.
struct AlertsList
{
    // In the answer's order; nothing sorted, merged or dropped as a duplicate.
    QList<AlertItem> alerts;
    // The answer's own count, else the unread alerts decoded. What the user sees is
    // counted from the read flags instead (AlertsCenter::unread).
    qint64 unread = 0;
    // False while the service does not write alerts for the business yet.
    bool storageReady = false;

    bool operator==(const AlertsList &) const = default;

    // Where opening an alert leads.
    struct Destination
    {
        enum class Kind { none, section, web };

        Kind kind = Kind::none;
        ShellSection section = ShellSection::home; // for `section`: ads, sales, insights or connections
        QUrl address;                              // for `web`: a dashboard page on the web origin

        static Destination nowhere() { return {}; }
        static Destination toSection(ShellSection section) { return {Kind::section, section, {}}; }
        static Destination toWeb(const QUrl &address) { return {Kind::web, ShellSection::home, address}; }

        bool operator==(const Destination &other) const;
    };

    // Which alerts to announce, and the ids that count as seen from now on.
    struct Fresh
    {
        QList<AlertItem> notify;
        QSet<QString> seen;
        bool operator==(const Fresh &) const = default;
    };

    // The body of an "/alerts" answer; nothing when it is not one.
    static std::optional<AlertsList> decode(const QByteArray &body);

    // Older seen ids kept beside those of the current answer, so storage stays bounded.
    static constexpr int seenLimit = 300;

    // The first look at a business (no stored set) announces nothing; later, every
    // unread alert whose id was not seen, in order. Every id of the answer stays seen;
    // older ids fill up to seenLimit, greatest first.
    static Fresh fresh(const QList<AlertItem> &alerts, const std::optional<QSet<QString>> &seen);

    // A dashboard link on the service's own origin leads to a native section or a
    // dashboard page; anything not provably such a link leads nowhere.
    static Destination destination(const std::optional<QString> &actionPath);
};

} // namespace kivo
