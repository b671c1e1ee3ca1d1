#pragma once

#include "kit/ConnectionDot.h"
#include "kit/DesignToken.h"
#include "session/SourceStatus.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kivo {

// The Connections section's display model: a headline, a sentence and one card for each
// of the five data sources, built from the connected platforms and the readiness
// statuses of one business. Also the namespace of its rules.
struct ConnectionsDisplay
{
    enum class SourceID { store, meta, googleAds, ga4, shiprocket };

    // A card's button: a path (with query or fragment) on the web origin.
    struct Action
    {
        QString label;
        QString path;
        bool operator==(const Action &) const = default;
    };

    struct Card
    {
        SourceID id = SourceID::store;
        QString name;
        QString purpose;
        bool required = false;
        ConnectionDot state = ConnectionDot::off;
        QString status;
        std::optional<QString> account;
        std::optional<Action> action;
        bool operator==(const Card &) const = default;
    };

    struct Definition
    {
        SourceID id;
        QString name;
        QString purpose;
        bool required;
        QStringList keys;                 // platform keys, the preferred first
        std::optional<QString> readiness; // the readiness source key
    };

    // One entry of the platforms answer.
    struct Platform
    {
        QString key;
        std::optional<QString> status; // lower-cased
        std::optional<QString> account;
        std::optional<QString> health;
        std::optional<QString> completedAt;
        bool operator==(const Platform &) const = default;
    };

    QString title;
    QString body;
    QList<Card> cards; // always five, in the order of the definitions

    bool operator==(const ConnectionsDisplay &) const = default;

    // `platforms` is the platforms answer in its envelope; absent when there is none.
    static ConnectionsDisplay make(const std::optional<QJsonValue> &platforms, const QList<SourceStatus> &sources,
                                   const std::optional<QString> &brandID, const QDateTime &now);

    static QString rawValue(SourceID id);
    static const QList<Definition> &definitions();
    static QHash<QString, Platform> platforms(const QJsonValue &answer);
    // Where a card's connect and reconnect buttons lead: the onboarding page for the
    // store and Meta with a business, else the connection settings.
    static QString connectPath(SourceID id, const std::optional<QString> &brandID);
    static QString settingsPath();
    // The long age texts of the cards ("just now", "%@ min ago", "1 hour ago",
    // "%@ hours ago" up to 47, then "%@ days ago"); nothing for an unreadable time.
    static std::optional<QString> ago(const std::optional<QString> &time, const QDateTime &now);
    static QString partialNote();

    // The card whose button is the screen's main call to action: the first required one
    // that asks to connect or reconnect. Its index, or nothing.
    static std::optional<qsizetype> primaryCard(const QList<Card> &cards);

    // How a card is drawn.
    static ColorToken statusColor(ConnectionDot state);
    // The purpose, then the account when there is one, joined by " · ".
    static QString details(const Card &card);
    // A path on the service's web origin; the origin itself when the two do not join
    // into an address.
    static QUrl address(const QString &path);
    static QString manageTitle();    // "Manage connections on <host>"
    static QString addSourceTitle(); // "Add another source"
    static QString addSourcePath();  // "/dashboard/connect"
    static QString actionHelp();     // "Opens <host> in your browser"
};

} // namespace kivo
