/*
 * Builds the Connections section from two independent accounts of each source: the platform entry,
 * parsed from the JSON answer, and the readiness status. make() parses the platforms once, turns
 * each definition into a card, then derives the headline from the states of the finished cards.
 * The cards take their age texts and button paths from the public rules here, which are static and
 * work from their arguments. Either account may be absent; a card is then judged by the other.
 */
#include "alerts/ConnectionsDisplay.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "metrics/BackendTimestamp.h"
#include "platform/Preferences.h"
#include "session/KivoWeb.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

using SourceID = ConnectionsDisplay::SourceID;
using Card = ConnectionsDisplay::Card;
using Platform = ConnectionsDisplay::Platform;

std::optional<QString> storeName(const QString &key)
{
    if (key == "shopify"_L1)
        return u"Shopify"_s;
    if (key == "brinel"_L1)
        return u"KivoCart"_s;
    if (key == "stripe"_L1)
        return u"Stripe"_s;
    return std::nullopt;
}

// Searches anywhere in the status, so "token_expired" matches as well as "expired". The pattern is
// case-sensitive and relies on platforms() having lower-cased the status.
bool lostAccess(const QString &status)
{
    static const QRegularExpression pattern(u"error|expired|revoked|disconnected|invalid"_s);
    return pattern.match(status).hasMatch();
}

// Finds the platform entry and readiness status for one definition, then walks the cases from
// worst to best. The first match returns, so the order of the checks decides which state wins when
// several apply.
Card card(const ConnectionsDisplay::Definition &definition, const QHash<QString, Platform> &platforms,
          const QList<SourceStatus> &sources, const std::optional<QString> &brandID, const QDateTime &now)
{
    std::optional<Platform> platform;
    // The first key with an entry wins: Google Analytics takes "ga4" and looks at
    // "google_analytics" only when that is absent.
    for (const auto &key : definition.keys) {
        if (const auto found = platforms.constFind(key); found != platforms.cend()) {
            platform = *found;
            break;
        }
    }
    std::optional<SourceStatus> source;
    // A definition without a readiness key, as Google Ads has, leaves the source empty; its card
    // then rests on the platform entry alone.
    if (definition.readiness) {
        for (const auto &status : sources) {
            if (status.source == *definition.readiness) {
                source = status;
                break;
            }
        }
    }

    Card result{
        definition.id, definition.name, definition.purpose, definition.required, ConnectionDot::off, {}, {}, {}};
    // The store card is named after the platform found, so "brinel" shows as KivoCart. An unknown
    // key or no platform keeps the general name.
    if (definition.id == SourceID::store && platform) {
        if (auto name = storeName(platform->key))
            result.name = *name;
    }
    // The label stays empty here because it depends on the case below; withLabel fills it in on a
    // copy while the path stays the same.
    const ConnectionsDisplay::Action reconnect{{}, ConnectionsDisplay::connectPath(definition.id, brandID)};
    const auto withLabel = [](ConnectionsDisplay::Action action, const char *label) {
        action.label = localizedText(label);
        return action;
    };
    const ConnectionsDisplay::Action manage{localizedText("Manage"), ConnectionsDisplay::settingsPath()};

    std::optional<QString> age;
    // The readiness sync time takes precedence over the platform's completion time. Once it is
    // present it is the one used: if it cannot be read, the card has no age.
    if (source && source->lastSyncAt)
        age = ConnectionsDisplay::ago(source->lastSyncAt, now);
    else if (platform)
        age = ConnectionsDisplay::ago(platform->completedAt, now);

    const QString state = source ? source->state : QString();
    const std::optional<QString> account = platform ? platform->account : std::nullopt;
    const auto health = platform ? platform->health : std::nullopt;
    const auto status = platform ? platform->status : std::nullopt;

    // Fills the four fields that depend on the case and returns a copy of the card, so each case
    // below is a single return that sets them together.
    const auto set = [&](ConnectionDot dot, QString sentence, std::optional<QString> shownAccount,
                         std::optional<ConnectionsDisplay::Action> action) {
        result.state = dot;
        result.status = std::move(sentence);
        result.account = std::move(shownAccount);
        result.action = std::move(action);
        return result;
    };

    // Without a platform entry only a "current" or "stale" readiness shows that the source is
    // connected. Any other state, or no source at all, ends here, so the cases below can rely on
    // one of the two.
    if (!platform && (!source || (state != "current"_L1 && state != "stale"_L1)))
        return set(ConnectionDot::off, localizedText("Not connected"), std::nullopt, withLabel(reconnect, "Connect"));
    // Tested ahead of the sync states because a lost login calls for reconnecting: with status
    // "expired" and a stale sync, the card says access was lost, not when it last updated.
    if (status && lostAccess(*status))
        return set(ConnectionDot::problem, localizedText("Lost access. Reconnect to keep numbers updating."), account,
                   withLabel(reconnect, "Reconnect"));
    if (status && *status == "pending"_L1) {
        if (definition.id == SourceID::googleAds)
            return set(ConnectionDot::attention, localizedText("Waiting for you to accept the invite in Google Ads."),
                       account, withLabel(reconnect, "Check invite"));
        return set(ConnectionDot::attention, localizedText("Finish setup: choose which account to use."), account,
                   withLabel(reconnect, "Finish setup"));
    }
    // Either account is enough: a failing platform health shows the problem even when the
    // readiness state is "current".
    if (state == "error"_L1 || health == "failing"_L1)
        return set(ConnectionDot::problem,
                   localizedText("Updates are failing. Kivo Ads keeps retrying; reconnect if it lasts."), account,
                   withLabel(reconnect, "Reconnect"));
    if (state == "stale"_L1 || health == "stale"_L1)
        return set(ConnectionDot::attention,
                   age ? localizedText("Last updated %@.", {*age}) : localizedText("Not updated recently."), account,
                   manage);
    // A completion time on the platform means an import has finished, so such a card passes on to
    // the last case despite the "missing" state. While the first import runs, the card has no
    // button.
    if (state == "missing"_L1 && (!platform || !platform->completedAt))
        return set(ConnectionDot::attention, localizedText("Connected. The first import is still running."), account,
                   std::nullopt);
    // What no case above caught counts as working, statuses unknown to this code included.
    return set(ConnectionDot::ok, age ? localizedText("Updated %@", {*age}) : localizedText("Connected"), account,
               manage);
}

} // namespace

// A switch without a default lets the compiler warn when a new source has no case; the empty text
// after it serves values outside the enumerators.
QString ConnectionsDisplay::rawValue(SourceID id)
{
    switch (id) {
    case SourceID::store: return u"store"_s;
    case SourceID::meta: return u"meta"_s;
    case SourceID::googleAds: return u"google_ads"_s;
    case SourceID::ga4: return u"ga4"_s;
    case SourceID::shiprocket: return u"shiprocket"_s;
    }
    return {};
}

const QList<ConnectionsDisplay::Definition> &ConnectionsDisplay::definitions()
{
    // Built on the first call and kept, so the localized texts are those of that moment. The order
    // here is the order of the cards and of the names in the headline's sentence.
    static const QList<Definition> all{
        {SourceID::store,
         localizedText("Your store"),
         localizedText("Sales, orders and refunds from Shopify, KivoCart or Stripe"),
         true,
         {u"shopify"_s, u"brinel"_s, u"stripe"_s},
         u"shopify"_s},
        {SourceID::meta,
         u"Meta Ads"_s,
         localizedText("Ad spend and campaigns on Facebook and Instagram"),
         true,
         {u"meta"_s},
         u"meta"_s},
        {SourceID::googleAds,
         u"Google Ads"_s,
         localizedText("Ad spend and campaigns on Google"),
         false,
         {u"google_ads"_s},
         std::nullopt},
        {SourceID::ga4,
         u"Google Analytics"_s,
         localizedText("Visits and where they came from"),
         false,
         {u"ga4"_s, u"google_analytics"_s},
         u"ga4"_s},
        {SourceID::shiprocket,
         u"Shiprocket"_s,
         localizedText("Returns and shipping costs"),
         false,
         {u"shiprocket"_s},
         u"fulfilment"_s},
    };
    return all;
}

QHash<QString, Platform> ConnectionsDisplay::platforms(const QJsonValue &answer)
{
    QHash<QString, Platform> result;
    // An answer that is not an object with a "data" member gives no platforms, the same as an
    // empty one.
    if (!answer.isObject() || !answer.toObject().contains("data"_L1))
        return result;
    for (const auto &entry : ViewJSON::records(answer.toObject().value("data"_L1))) {
        const auto key = ViewJSON::string(entry.value("platform"_L1));
        // Entries are looked up by platform key, so one without a key could not be found and is
        // left out.
        if (!key)
            continue;
        Platform platform;
        platform.key = *key;
        // Lower-cased because the card rules compare with lower-case words such as "pending".
        if (auto status = ViewJSON::string(entry.value("status"_L1)))
            platform.status = status->toLower();
        // Tried in this order, so a readable name is preferred to an id; the first member that
        // yields a text ends the search.
        for (const auto member :
             {"account_name"_L1, "external_account_name"_L1, "account_id"_L1, "external_account_id"_L1}) {
            if (auto account = ViewJSON::string(entry.value(member))) {
                platform.account = account;
                break;
            }
        }
        const auto health = entry.value("sync_health"_L1);
        if (health.isObject()) {
            platform.health = ViewJSON::string(health.toObject().value("state"_L1));
            platform.completedAt = ViewJSON::string(health.toObject().value("last_completed_at"_L1));
        }
        // Two entries for the same platform leave the later one, whole; their members are not
        // merged.
        result.insert(platform.key, platform);
    }
    return result;
}

QString ConnectionsDisplay::connectPath(SourceID id, const std::optional<QString> &brandID)
{
    // The store leads to "shopify" whichever store platform is connected. For Meta and a business
    // "b1" the path is "/onboarding?reconnect=meta&brand_id=b1"; the id is encoded so that it
    // cannot break up the query.
    if (brandID && (id == SourceID::store || id == SourceID::meta)) {
        const QString platform = id == SourceID::store ? u"shopify"_s : u"meta"_s;
        return u"/onboarding?reconnect="_s + platform + u"&brand_id="_s + KivoWeb::encodeComponent(*brandID);
    }
    return settingsPath();
}

QString ConnectionsDisplay::settingsPath()
{
    return u"/dashboard/settings#connections"_s;
}

std::optional<QString> ConnectionsDisplay::ago(const std::optional<QString> &time, const QDateTime &now)
{
    if (!time)
        return std::nullopt;
    const auto date = BackendTimestamp::parseDate(*time);
    if (!date)
        return std::nullopt;
    const double seconds = double(date->msecsTo(now)) / 1000.0;
    // Adding a half before flooring rounds to the nearest minute, halves upward: 90 s is 1.5 and
    // gives 2. A time later than now comes out below 1 and reads "just now".
    const double minutes = std::floor(seconds / 60.0 + 0.5);
    if (minutes < 1)
        return localizedText("just now");
    if (minutes <= 59)
        return localizedText("%@ min ago", {QString::number(qint64(minutes))});
    // Taken from the rounded minutes: 60 to 89 give 1 hour, 90 gives 2.
    const double hours = std::floor(minutes / 60.0 + 0.5);
    if (hours <= 47)
        return hours == 1 ? localizedText("1 hour ago")
                          : localizedText("%@ hours ago", {QString::number(qint64(hours))});
    // Days begin at 48 hours, which gives 2, so no singular form is needed.
    const double days = std::floor(hours / 24.0 + 0.5);
    return localizedText("%@ days ago", {QString::number(qint64(days))});
}

QString ConnectionsDisplay::partialNote()
{
    return localizedText("Connection details couldn’t load, so some cards may look disconnected.");
}

std::optional<qsizetype> ConnectionsDisplay::primaryCard(const QList<Card> &cards)
{
    // The button is recognised by its label, so these must stay the same words as the labels
    // card() sets. "Check invite", "Finish setup" and "Manage" are not among them and do not make
    // a card primary.
    static const QStringList callsToAction{u"Connect"_s, u"Reconnect"_s, localizedText("Connect"),
                                           localizedText("Reconnect")};
    for (qsizetype index = 0; index < cards.size(); ++index) {
        const Card &card = cards.at(index);
        if (card.required && card.action && callsToAction.contains(card.action->label))
            return index;
    }
    return std::nullopt;
}

ColorToken ConnectionsDisplay::statusColor(ConnectionDot state)
{
    switch (state) {
    case ConnectionDot::ok: return ColorToken::textSecondary;
    case ConnectionDot::attention: return ColorToken::caution;
    case ConnectionDot::problem: return ColorToken::negative;
    case ConnectionDot::off: break;
    }
    // Reached for a source that is off, and for a value outside the enumerators.
    return ColorToken::textTertiary;
}

QString ConnectionsDisplay::details(const Card &card)
{
    if (!card.account)
        return card.purpose;
    return card.purpose + u" · "_s + *card.account;
}

QUrl ConnectionsDisplay::address(const QString &path)
{
    const QUrl &origin = Preferences::websiteURL();
    // Parsing the joined text lets the path bring its own query and fragment, such as
    // "#connections". Strict mode rejects malformed text instead of repairing it, which leads to
    // the origin below.
    const QUrl joined(origin.toString() + path, QUrl::StrictMode);
    return joined.isValid() ? joined : origin;
}

QString ConnectionsDisplay::manageTitle()
{
    return localizedText("Manage connections on") + u' ' + Preferences::websiteURL().host();
}

QString ConnectionsDisplay::addSourceTitle()
{
    return localizedText("Add another source");
}

QString ConnectionsDisplay::addSourcePath()
{
    return u"/dashboard/connect"_s;
}

QString ConnectionsDisplay::actionHelp()
{
    return QStringList{localizedText("Opens"), Preferences::websiteURL().host(), localizedText("in your browser")}.join(
        u' ');
}

ConnectionsDisplay ConnectionsDisplay::make(const std::optional<QJsonValue> &platformsAnswer,
                                            const QList<SourceStatus> &sources, const std::optional<QString> &brandID,
                                            const QDateTime &now)
{
    // No answer gives an empty hash, and the cards are then judged by readiness alone.
    const auto platformRecords = platformsAnswer ? platforms(*platformsAnswer) : QHash<QString, Platform>();
    ConnectionsDisplay view;
    for (const auto &definition : definitions())
        view.cards.append(card(definition, platformRecords, sources, brandID, now));

    QList<Card> missing;
    QStringList needLook;
    for (const auto &each : view.cards) {
        // Only a required source counts as missing; an optional one that is off enters neither
        // list. Attention and problem states count for optional sources too.
        if (each.required && each.state == ConnectionDot::off)
            missing.append(each);
        if (each.state == ConnectionDot::attention || each.state == ConnectionDot::problem)
            needLook.append(each.name);
    }

    // Missing sources take the headline before those needing a look, which then show only on their
    // own cards.
    if (!missing.isEmpty()) {
        // The store and Meta Ads are the only required definitions, so two missing cards are those
        // two and the title can name them outright. Another required source would need this text
        // changed.
        if (missing.size() >= 2)
            view.title = localizedText("Connect your store and Meta Ads");
        else if (missing.first().id == SourceID::store)
            view.title = localizedText("Connect your store");
        else
            view.title = localizedText("Connect %@", {missing.first().name});
        view.body =
            localizedText("Kivo Ads needs your store (Shopify, KivoCart or Stripe) and Meta Ads to show real profit. "
                          "Google Ads, Google Analytics and Shiprocket add more detail.");
    } else if (!needLook.isEmpty()) {
        const QString count = QString::number(needLook.size());
        if (needLook.size() == 1) {
            view.title = localizedText("%@ connection needs attention", {count});
            view.body = localizedText("%@ needs a look. Each card below says what to do.", {needLook.first()});
        } else {
            view.title = localizedText("%@ connections need attention", {count});
            // Joins all but the last name with commas: Shopify, Meta Ads and Google Ads give
            // "Shopify, Meta Ads and Google Ads". With two names the first part is a single name
            // and no comma appears.
            const QString names =
                localizedText("%@ and %@", {needLook.mid(0, needLook.size() - 1).join(u", "_s), needLook.last()});
            view.body = localizedText("%@ need a look. Each card below says what to do.", {names});
        }
    } else {
        // Reached when both required sources are connected and no card needs a look; optional
        // sources may still be off.
        view.title = localizedText("Everything is connected");
        view.body = localizedText("Your numbers update automatically.");
    }
    return view;
}

} // namespace kivo
