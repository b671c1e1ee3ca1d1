/*
 * Checks how two service answers, the connected platforms and the readiness of each data source,
 * are merged into five connection cards with a headline and one primary card.
 * ConnectionsDisplay::make does the merging from plain values, so most tests call it directly with
 * short JSON and a fixed time. The ConnectionsScreenData tests put a fake API in front of it and
 * check the two requests, what happens when one or both fail, and answers meant for another
 * business. A platform entry and a readiness entry can disagree, and much of the file settles
 * which one wins.
 */
#include "alerts/ConnectionsScreenData.h"

#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/Fixture.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;
using Card = ConnectionsDisplay::Card;
using Action = ConnectionsDisplay::Action;
using SourceID = ConnectionsDisplay::SourceID;
using Dot = ConnectionDot;

namespace {

// The fixed present for each age in this file; sync times in the tests and fixtures are read
// relative to it.
const QDateTime now(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
// Where cards lead when there is no onboarding link to offer, and where each "Manage" button
// leads.
const QString settings = u"/dashboard/settings#connections"_s;

QByteArray fixture(const char *name)
{
    return test::fixture(u"alerts"_s, QString::fromLatin1(name));
}

// Text whose top level is not an object becomes an empty object here, so a bare array needs
// separate handling.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Sets just the key, state and last sync time; the remaining fields stay false or empty.
SourceStatus source(const QString &key, const QString &state, std::optional<QString> lastSync = std::nullopt)
{
    return SourceStatus{key, state, false, std::nullopt, std::move(lastSync), false};
}

// Shortens calls that do not care about the business or the time.
ConnectionsDisplay make(const char *platforms, const QList<SourceStatus> &sources)
{
    return ConnectionsDisplay::make(json(platforms), sources, u"b1"_s, now);
}

// Returns a reference into the given view, so the view must outlive it; copy the card when passing
// a temporary. A missing card throws, which fails the test at once instead of comparing a wrong
// card.
const Card &cardOf(const ConnectionsDisplay &view, SourceID id)
{
    for (const auto &card : view.cards) {
        if (card.id == id)
            return card;
    }
    throw std::logic_error("no card");
}

// Gives the time as ISO text, the form the service sends, and not as a QDateTime.
QString minutesAgo(int minutes)
{
    return now.addSecs(-60 * minutes).toString(Qt::ISODate);
}

} // namespace

// With no platforms and no readiness, the five cards still appear, in fixed order and switched
// off.
TEST(ConnectionsDisplayTest, NothingConnected)
{
    const auto view = ConnectionsDisplay::make(std::nullopt, {}, u"b1"_s, now);
    ASSERT_EQ(view.cards.size(), 5);
    // The four arrays run in parallel: index i describes the card at position i.
    const SourceID order[] = {SourceID::store, SourceID::meta, SourceID::googleAds, SourceID::ga4,
                              SourceID::shiprocket};
    const char *names[] = {"Your store", "Meta Ads", "Google Ads", "Google Analytics", "Shiprocket"};
    const bool required[] = {true, true, false, false, false};
    // Only the store and Meta can be connected through onboarding; the other three go to the
    // settings page.
    const QString paths[] = {u"/onboarding?reconnect=shopify&brand_id=b1"_s,
                             u"/onboarding?reconnect=meta&brand_id=b1"_s, settings, settings, settings};
    for (int i = 0; i < 5; ++i) {
        const Card &card = view.cards.at(i);
        EXPECT_EQ(card.id, order[i]);
        EXPECT_EQ(card.name, QString::fromLatin1(names[i]));
        EXPECT_EQ(card.required, required[i]);
        EXPECT_EQ(card.state, Dot::off);
        EXPECT_EQ(card.status, u"Not connected"_s);
        EXPECT_EQ(card.account, std::nullopt);
        EXPECT_EQ(card.action, (Action{u"Connect"_s, paths[i]}));
    }
    EXPECT_EQ(view.title, u"Connect your store and Meta Ads"_s);
    EXPECT_EQ(view.body, u"Kivo Ads needs your store (Shopify, KivoCart or Stripe) and Meta Ads to show real profit. "
                         "Google Ads, Google Analytics and Shiprocket add more detail."_s);
    // The primary card is given as an index into cards, not as an id; 0 is the store.
    EXPECT_EQ(ConnectionsDisplay::primaryCard(view.cards), 0);
}

// Runs both fixtures together, covering one healthy, one lost, one pending, one stale and one
// missing connection.
TEST(ConnectionsDisplayTest, PlatformsAndReadinessTogether)
{
    const auto view = ConnectionsDisplay::make(json(fixture("platforms.json").constData()),
                                               SourceStatus::decodeList(fixture("readiness.json")), u"b1"_s, now);
    // Compares the whole card. The store card takes the name of the platform found, here Stripe,
    // where an unconnected one says "Your store".
    EXPECT_EQ(cardOf(view, SourceID::store),
              (Card{SourceID::store, u"Stripe"_s, u"Sales, orders and refunds from Shopify, KivoCart or Stripe"_s, true,
                    Dot::ok, u"Updated 3 min ago"_s, u"Northwind Payments"_s, Action{u"Manage"_s, settings}}));
    const Card &meta = cardOf(view, SourceID::meta);
    EXPECT_EQ(meta.state, Dot::problem);
    EXPECT_EQ(meta.status, u"Lost access. Reconnect to keep numbers updating."_s);
    EXPECT_EQ(meta.account, u"Northwind Ads"_s);
    EXPECT_EQ(meta.action, (Action{u"Reconnect"_s, u"/onboarding?reconnect=meta&brand_id=b1"_s}));
    const Card &google = cardOf(view, SourceID::googleAds);
    EXPECT_EQ(google.state, Dot::attention);
    // Pending means an unaccepted invite for Google Ads, so text and button differ from the
    // "Finish setup" of a pending store.
    EXPECT_EQ(google.status, u"Waiting for you to accept the invite in Google Ads."_s);
    EXPECT_EQ(google.action, (Action{u"Check invite"_s, settings}));
    EXPECT_EQ(google.account, u"123-456"_s);
    // The platform's health says stale; the readiness entry has no sync time, so the age
    // is the platform's last completed sync.
    const Card &ga4 = cardOf(view, SourceID::ga4);
    EXPECT_EQ(ga4.state, Dot::attention);
    EXPECT_EQ(ga4.status, u"Last updated 2 days ago."_s);
    EXPECT_EQ(ga4.account, u"G-77"_s);
    const Card &ship = cardOf(view, SourceID::shiprocket);
    EXPECT_EQ(ship.state, Dot::off);

    // Counts one problem and two cards needing attention. Shiprocket is off but optional, so it is
    // not counted.
    EXPECT_EQ(view.title, u"3 connections need attention"_s);
    EXPECT_EQ(view.body, u"Meta Ads, Google Ads and Google Analytics need a look. Each card below says what to do."_s);
    // Index 1 is Meta, the required card that lost access.
    EXPECT_EQ(ConnectionsDisplay::primaryCard(view.cards), 1);
}

// Each case isolates one rule by which a card's state, text and button are chosen.
TEST(ConnectionsDisplayTest, CardRules)
{
    // The name is printed when a case fails. An empty action means the card shows no button at
    // all.
    struct Case
    {
        const char *name;
        const char *platforms;
        QList<SourceStatus> sources;
        SourceID id;
        Dot state;
        QString status;
        std::optional<Action> action;
    };
    const Action manage{u"Manage"_s, settings};
    const Action reconnectStore{u"Reconnect"_s, u"/onboarding?reconnect=shopify&brand_id=b1"_s};
    // Lost access is looked for inside the status, ignoring case, and comes before pending, so
    // "pending_disconnected" is a problem. Failing health beats a readiness of "current". Health
    // states and platform keys must match exactly, so "Failing" and "Shopify" are not recognised.
    // Readiness alone can make a card connected when it is current or stale, but not when it is an
    // error. "missing" means the first import is running, unless a completed sync is known: 11:30
    // against noon gives 30 min.
    const Case cases[] = {
        {"store error without platform",
         R"({"data":[]})",
         {source(u"shopify"_s, u"error"_s)},
         SourceID::store,
         Dot::off,
         u"Not connected"_s,
         Action{u"Connect"_s, u"/onboarding?reconnect=shopify&brand_id=b1"_s}},
        {"current without platform counts as connected",
         R"({"data":[]})",
         {source(u"shopify"_s, u"current"_s, minutesAgo(60))},
         SourceID::store,
         Dot::ok,
         u"Updated 1 hour ago"_s,
         manage},
        {"revoked in capitals",
         R"({"data":[{"platform":"shopify","status":"ReVoKeD"}]})",
         {},
         SourceID::store,
         Dot::problem,
         u"Lost access. Reconnect to keep numbers updating."_s,
         reconnectStore},
        {"access loss inside a longer status, before pending",
         R"({"data":[{"platform":"shopify","status":"pending_disconnected"}]})",
         {},
         SourceID::store,
         Dot::problem,
         u"Lost access. Reconnect to keep numbers updating."_s,
         reconnectStore},
        {"pending store",
         R"({"data":[{"platform":"shopify","status":"Pending"}]})",
         {},
         SourceID::store,
         Dot::attention,
         u"Finish setup: choose which account to use."_s,
         Action{u"Finish setup"_s, u"/onboarding?reconnect=shopify&brand_id=b1"_s}},
        {"stale without platform or age",
         R"({"data":[]})",
         {source(u"meta"_s, u"stale"_s)},
         SourceID::meta,
         Dot::attention,
         u"Not updated recently."_s,
         manage},
        {"failing health beats current",
         R"({"data":[{"platform":"meta","status":"active","sync_health":{"state":"failing"}}]})",
         {source(u"meta"_s, u"current"_s)},
         SourceID::meta,
         Dot::problem,
         u"Updates are failing. Kivo Ads keeps retrying; reconnect if it lasts."_s,
         Action{u"Reconnect"_s, u"/onboarding?reconnect=meta&brand_id=b1"_s}},
        {"health compared as sent",
         R"({"data":[{"platform":"meta","sync_health":{"state":"Failing"}}]})",
         {},
         SourceID::meta,
         Dot::ok,
         u"Connected"_s,
         manage},
        {"first import",
         R"({"data":[{"platform":"shopify","status":"active"}]})",
         {source(u"shopify"_s, u"missing"_s)},
         SourceID::store,
         Dot::attention,
         u"Connected. The first import is still running."_s,
         std::nullopt},
        {"import finished once",
         R"({"data":[{"platform":"shopify","sync_health":{"last_completed_at":"2024-01-15T11:30:00Z"}}]})",
         {source(u"shopify"_s, u"missing"_s)},
         SourceID::store,
         Dot::ok,
         u"Updated 30 min ago"_s,
         manage},
        {"shopify preferred over stripe",
         R"({"data":[{"platform":"stripe"},{"platform":"shopify","status":"expired"}]})",
         {},
         SourceID::store,
         Dot::problem,
         u"Lost access. Reconnect to keep numbers updating."_s,
         reconnectStore},
        {"platform keys keep their case",
         R"({"data":[{"platform":"Shopify"}]})",
         {},
         SourceID::store,
         Dot::off,
         u"Not connected"_s,
         Action{u"Connect"_s, u"/onboarding?reconnect=shopify&brand_id=b1"_s}},
        {"a later entry replaces an earlier one",
         R"({"data":[{"platform":"ga4","status":"revoked"},{"platform":"ga4","status":"active"}]})",
         {},
         SourceID::ga4,
         Dot::ok,
         u"Connected"_s,
         manage},
        {"google analytics by its second key",
         R"({"data":[{"platform":"google_analytics"}]})",
         {},
         SourceID::ga4,
         Dot::ok,
         u"Connected"_s,
         manage},
        {"google ads ignores readiness",
         R"({"data":[]})",
         {source(u"google_ads"_s, u"current"_s)},
         SourceID::googleAds,
         Dot::off,
         u"Not connected"_s,
         Action{u"Connect"_s, settings}},
        {"shipping reads the fulfilment status",
         R"({"data":[]})",
         {source(u"fulfilment"_s, u"stale"_s)},
         SourceID::shiprocket,
         Dot::attention,
         u"Not updated recently."_s,
         manage},
        {"a bare array gives no platforms",
         R"([{"platform":"meta"}])",
         {},
         SourceID::meta,
         Dot::off,
         u"Not connected"_s,
         Action{u"Connect"_s, u"/onboarding?reconnect=meta&brand_id=b1"_s}},
    };
    for (const auto &c : cases) {
        // Passes a top-level array on as an array; json would turn it into an empty object and the
        // bare array case would test nothing.
        const QJsonValue platforms = QJsonDocument::fromJson(QByteArray(c.platforms)).isArray()
                                         ? QJsonValue(QJsonDocument::fromJson(QByteArray(c.platforms)).array())
                                         : json(c.platforms);
        // The view is a temporary, so the card is copied before it goes away.
        const Card card = cardOf(ConnectionsDisplay::make(platforms, c.sources, u"b1"_s, now), c.id);
        EXPECT_EQ(card.state, c.state) << c.name;
        EXPECT_EQ(card.status, c.status) << c.name;
        EXPECT_EQ(card.action, c.action) << c.name;
    }
}

TEST(ConnectionsDisplayTest, Headlines)
{
    // Entries without a status count as connected, which makes this the smallest input with both
    // required sources in place.
    const char *storeAndMeta = R"({"data":[{"platform":"shopify"},{"platform":"meta"}]})";
    // With one required source missing, the title names just that one.
    EXPECT_EQ(make(R"({"data":[{"platform":"shopify"}]})", {}).title, u"Connect Meta Ads"_s);
    EXPECT_EQ(make(R"({"data":[{"platform":"meta"}]})", {}).title, u"Connect your store"_s);
    const auto fine = make(storeAndMeta, {});
    EXPECT_EQ(fine.title, u"Everything is connected"_s);
    EXPECT_EQ(fine.body, u"Your numbers update automatically."_s);
    // When each required card is fine, no card is marked as primary.
    EXPECT_EQ(ConnectionsDisplay::primaryCard(fine.cards), std::nullopt);

    // A stale readiness entry marks Meta although the platform itself is connected. One name takes
    // the singular "needs".
    const auto one = make(storeAndMeta, {source(u"meta"_s, u"stale"_s)});
    EXPECT_EQ(one.title, u"1 connection needs attention"_s);
    EXPECT_EQ(one.body, u"Meta Ads needs a look. Each card below says what to do."_s);

    // Two names are joined by "and" with a plural verb; the fixture test above covers three, with
    // a comma.
    const auto two =
        make(R"({"data":[{"platform":"shopify"},{"platform":"meta"},{"platform":"google_ads","status":"pending"}]})",
             {source(u"meta"_s, u"stale"_s)});
    EXPECT_EQ(two.title, u"2 connections need attention"_s);
    EXPECT_EQ(two.body, u"Meta Ads and Google Ads need a look. Each card below says what to do."_s);
}

// The primary card is the first required one whose button is Connect or Reconnect; "Finish setup"
// does not qualify.
TEST(ConnectionsDisplayTest, PrimaryCard)
{
    // Store fine, Meta lost: Meta's Reconnect. Store needs setup, Meta off: Meta's Connect.
    const auto lost = make(R"({"data":[{"platform":"shopify"},{"platform":"meta","status":"revoked"}]})", {});
    EXPECT_EQ(ConnectionsDisplay::primaryCard(lost.cards), 1);
    // Meta is absent here and therefore off, so it wins over the store even though the store comes
    // first and has a button.
    const auto setup = make(R"({"data":[{"platform":"shopify","status":"pending"}]})", {});
    EXPECT_EQ(cardOf(setup, SourceID::store).action->label, u"Finish setup"_s);
    EXPECT_EQ(ConnectionsDisplay::primaryCard(setup.cards), 1);
    // Optional cards never take it.
    const auto optional =
        make(R"({"data":[{"platform":"shopify"},{"platform":"meta"},{"platform":"ga4","status":"revoked"}]})", {});
    EXPECT_EQ(ConnectionsDisplay::primaryCard(optional.cards), std::nullopt);
}

TEST(ConnectionsDisplayTest, ConnectPaths)
{
    // The business id is percent-encoded as a query value: a space becomes %20 and é its two UTF-8
    // bytes, %C3%A9. The & must become %26, or it would start a new parameter. The marks -_.!~*'()
    // stay as they are.
    EXPECT_EQ(ConnectionsDisplay::connectPath(SourceID::store, u"a b&c-_.!~*'()é"_s),
              u"/onboarding?reconnect=shopify&brand_id=a%20b%26c-_.!~*'()%C3%A9"_s);
    // An onboarding link needs a business id; without one, even Meta leads to the settings page.
    EXPECT_EQ(ConnectionsDisplay::connectPath(SourceID::meta, std::nullopt), settings);
    // Shiprocket has no onboarding link, so knowing the business changes nothing.
    EXPECT_EQ(ConnectionsDisplay::connectPath(SourceID::shiprocket, u"b1"_s), settings);
    // The same fallback reaches the cards through make, checked on the store card.
    const auto view = ConnectionsDisplay::make(std::nullopt, {}, std::nullopt, now);
    EXPECT_EQ(view.cards.at(0).action->path, settings);
}

// Rounds to the nearest unit like the alert rows, but spells out hours and keeps counting them up
// to 47 before changing to days.
TEST(ConnectionsDisplayTest, Ages)
{
    // Goes through ISO text because this ago parses what the service sent, while the one for
    // alerts takes a QDateTime.
    const auto ago = [](qint64 seconds) {
        return ConnectionsDisplay::ago(now.addSecs(-seconds).toString(Qt::ISODate), now);
    };
    // 47 h 29 min stays at 47 hours, while 47 h 30 min rounds to 48 and becomes 2 days. 60 hours
    // is two and a half days and rounds up to 3. Times in the future read "just now".
    const std::pair<qint64, const char *> cases[] = {
        {-600, "just now"},
        {29, "just now"},
        {30, "1 min ago"},
        {59 * 60, "59 min ago"},
        {60 * 60, "1 hour ago"},
        {89 * 60, "1 hour ago"},
        {90 * 60, "2 hours ago"},
        {(47 * 60 + 29) * 60, "47 hours ago"},
        {(47 * 60 + 30) * 60, "2 days ago"},
        {60 * 3600, "3 days ago"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(ago(seconds), QString::fromLatin1(text)) << seconds;
    // A missing or unreadable time gives nullopt and not an empty text, so a card can choose
    // wording without an age.
    EXPECT_EQ(ConnectionsDisplay::ago(std::nullopt, now), std::nullopt);
    EXPECT_EQ(ConnectionsDisplay::ago(u"yesterday"_s, now), std::nullopt);
    // A time without a zone is taken as UTC, so 11:00 is one hour before noon.
    // AlertItem::parseInternetDate refuses such a text.
    EXPECT_EQ(ConnectionsDisplay::ago(u"2024-01-15T11:00:00.123456"_s, now), u"1 hour ago"_s);
    // 16:30 at +05:30 is 11:00 UTC, again one hour.
    EXPECT_EQ(ConnectionsDisplay::ago(u"2024-01-15T16:30:00+05:30"_s, now), u"1 hour ago"_s);
}

TEST(ConnectionsScreenDataTest, BothReadsWell)
{
    test::FakeAPI api;
    api.answer(u"/oauth/platforms"_s, fixture("platforms.json"));
    api.answer(u"/brain/recovery/readiness"_s, fixture("readiness.json"));
    // Runs the fetch to its end and hands over its result, so the requests can be inspected
    // afterwards.
    const auto data = test::runTask(ConnectionsScreenData::fetch(api, u"b1"_s, now));
    // Stops here if a request is missing, because the next lines index into the list. They also
    // fix the order: platforms first, then readiness.
    ASSERT_EQ(api.requests.size(), 2);
    EXPECT_EQ(api.requests.at(0).path, u"/oauth/platforms"_s);
    EXPECT_EQ(api.requests.at(1).path, u"/brain/recovery/readiness"_s);
    // Both reads must carry the business id and no other parameter.
    for (const auto &request : api.requests)
        EXPECT_EQ(request.query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    EXPECT_FALSE(data.platformsFailed);
    EXPECT_EQ(data.sources.size(), 4);
    // Building the view again from the same inputs must give the same result, so fetch adds no
    // display rules of its own.
    EXPECT_EQ(data.view,
              ConnectionsDisplay::make(json(fixture("platforms.json").constData()), data.sources, u"b1"_s, now));
}

// One failed read still gives a usable view; the load as a whole fails only when both do.
TEST(ConnectionsScreenDataTest, OneReadFailingIsNotTheLoadFailing)
{
    test::FakeAPI api;
    api.fail(u"/oauth/platforms"_s, std::make_exception_ptr(SessionError::http(502)));
    api.answer(u"/brain/recovery/readiness"_s, fixture("readiness.json"));
    const auto partial = test::runTask(ConnectionsScreenData::fetch(api, u"b1"_s, now));
    // The platforms failure is reported by its own flag, and the store card still comes out well
    // from readiness alone.
    EXPECT_TRUE(partial.platformsFailed);
    EXPECT_EQ(partial.sources.size(), 4);
    EXPECT_EQ(cardOf(partial.view, SourceID::store).state, Dot::ok);

    // Replaces the failure set for this path earlier; the fake API is reused through the whole
    // test.
    api.answer(u"/oauth/platforms"_s, fixture("platforms.json"));
    api.fail(u"/brain/recovery/readiness"_s, std::make_exception_ptr(SessionError::notReady()));
    const auto noReadiness = test::runTask(ConnectionsScreenData::fetch(api, u"b1"_s, now));
    EXPECT_FALSE(noReadiness.platformsFailed);
    // A failed readiness read shows up just as an empty list of sources. The store then says
    // "Connected" without an age.
    EXPECT_TRUE(noReadiness.sources.isEmpty());
    EXPECT_EQ(cardOf(noReadiness.view, SourceID::store).status, u"Connected"_s);

    // Both paths fail from here on, with different errors, so the test can tell which one is
    // passed on.
    api.fail(u"/oauth/platforms"_s, std::make_exception_ptr(SessionError::http(502)));
    EXPECT_THROW(test::runTask(ConnectionsScreenData::fetch(api, u"b1"_s, now)), SessionError);
    // EXPECT_THROW checks the type but does not hand over the exception, so the fetch runs again
    // to compare it. The readiness error comes out, not the 502 from the platforms.
    try {
        test::runTask(ConnectionsScreenData::fetch(api, u"b1"_s, now));
    } catch (const SessionError &error) {
        EXPECT_EQ(error, SessionError::notReady());
    }
}

// An answer that names a business other than the one asked for is treated as if it held nothing.
TEST(ConnectionsScreenDataTest, AnswersOfAnotherBusinessAreNotUsed)
{
    test::FakeAPI api;
    api.answer(u"/oauth/platforms"_s, R"({"meta":{"brand_id":"b2"},"data":[{"platform":"meta"}]})");
    api.answer(u"/brain/recovery/readiness"_s,
               R"({"data":{"brand_id":"b2","sources":[{"source":"shopify","state":"current"}]}})");
    const auto data = test::runTask(ConnectionsScreenData::fetch(api, u"b1"_s, now));
    // The read itself succeeded, so the flag stays off even though its content is dropped.
    EXPECT_FALSE(data.platformsFailed);
    EXPECT_TRUE(data.sources.isEmpty());
    // The view equals one built from no data, so neither Meta nor the store from the "b2" answers
    // leaks into it.
    EXPECT_EQ(data.view, ConnectionsDisplay::make(std::nullopt, {}, u"b1"_s, now));

    // A body that is not JSON also counts as nothing connected and not as a failed read, and the
    // usual invitation to connect appears.
    api.answer(u"/oauth/platforms"_s, "not json");
    api.answer(u"/brain/recovery/readiness"_s, "not json");
    const auto unreadable = test::runTask(ConnectionsScreenData::fetch(api, u"b1"_s, now));
    EXPECT_FALSE(unreadable.platformsFailed);
    EXPECT_EQ(unreadable.view.title, u"Connect your store and Meta Ads"_s);
}

TEST(ConnectionsDisplayTest, HowCardsAreDrawn)
{
    EXPECT_EQ(ConnectionsDisplay::statusColor(Dot::ok), ColorToken::textSecondary);
    EXPECT_EQ(ConnectionsDisplay::statusColor(Dot::attention), ColorToken::caution);
    EXPECT_EQ(ConnectionsDisplay::statusColor(Dot::problem), ColorToken::negative);
    EXPECT_EQ(ConnectionsDisplay::statusColor(Dot::off), ColorToken::textTertiary);
    // A fresh card has no account, so its details are the purpose alone; once an account is set, a
    // middle dot joins the two.
    Card card;
    card.purpose = u"Visits"_s;
    EXPECT_EQ(ConnectionsDisplay::details(card), u"Visits"_s);
    card.account = u"G-77"_s;
    EXPECT_EQ(ConnectionsDisplay::details(card), u"Visits · G-77"_s);

    // The path is already encoded, so %20 must come through as it is and not become %2520.
    EXPECT_EQ(ConnectionsDisplay::address(u"/onboarding?reconnect=meta&brand_id=a%20b"_s),
              QUrl(u"https://kivo.localhost/onboarding?reconnect=meta&brand_id=a%20b"_s));
    EXPECT_EQ(ConnectionsDisplay::address(settings), QUrl(u"https://kivo.localhost/dashboard/settings#connections"_s));
    // A path with a raw space is not accepted, and the address falls back to the site without a
    // path.
    EXPECT_EQ(ConnectionsDisplay::address(u"/a b"_s), QUrl(u"https://kivo.localhost"_s));
    EXPECT_EQ(ConnectionsDisplay::manageTitle(), u"Manage connections on kivo.localhost"_s);
    EXPECT_EQ(ConnectionsDisplay::actionHelp(), u"Opens kivo.localhost in your browser"_s);
}
