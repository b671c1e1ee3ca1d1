/*
 * Drives AlertsCenter against a fake API, a recording notifier and a manual clock, and checks what
 * it lists, announces and remembers per business. A load fetches the alerts, compares their ids
 * with the seen store, offers new unread ones to the notifier and records an id once it needs no
 * further announcement. The tests prepare the API answer and the seen set first, run a load, then
 * compare posts and stored ids. Others cover failures, overlapping loads, clearing a session and
 * marking as read. The last group checks the seen store on its own and together with a centre over
 * shared defaults, as across launches.
 */
#include "alerts/AlertsCenter.h"

#include "alerts/AlertsSeenDefaults.h"
#include "alerts/AlertsSeenMemory.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// One recorded post; the defaulted memberwise equality lets whole lists be compared in order.
struct Posted
{
    QString alertID;
    QString name;
    QString brandID;
    bool operator==(const Posted &) const = default;
};

// Stands in for the notification service: the tests switch its flags between loads to turn
// announcing off, take the service away, refuse posts or delay their answers.
class RecordingNotifier : public AlertNotifying
{
public:
    bool enabled() const override { return on; }
    bool reachable() const override { return service; }
    void post(const AlertItem &alert, const QString &brandName, const QString &brandID, Delivered delivered) override
    {
        // Recorded before any answer is given, so refused and still waiting posts count in
        // `posted` too.
        posted.append({alert.id, brandName, brandID});
        if (holdAnswers)
            answers.append(std::move(delivered));
        else
            delivered(accepts);
    }

    bool on = true;
    bool service = true;
    // Whether the service takes a post; held answers wait in `answers` for the test.
    bool accepts = true;
    bool holdAnswers = false;
    QList<Delivered> answers;
    QList<Posted> posted;
};

// Builds the body of a successful alerts answer from id and read pairs, keeping their order; the
// title is derived from the id, so "a" becomes "Title a".
QByteArray answer(std::initializer_list<std::pair<QString, bool>> alerts)
{
    QJsonArray array;
    for (const auto &[id, read] : alerts)
        array.append(QJsonObject{{u"alert_id"_s, id}, {u"title"_s, u"Title "_s + id}, {u"read"_s, read}});
    return QJsonDocument(QJsonObject{{u"data"_s, QJsonObject{{u"alerts"_s, array}, {u"storage_ready"_s, true}}}})
        .toJson();
}

QStringList idsOf(const QList<Posted> &posted)
{
    QStringList result;
    for (const auto &post : posted)
        result.append(post.alertID);
    return result;
}

// Each test gets a fresh set of fakes and a centre wired to them.
class AlertsCenterTest : public ::testing::Test
{
protected:
    // Runs the load to its end before returning, so the checks after it see the final state;
    // without a name the centre has to choose one itself.
    void load(const QString &brandID, std::optional<QString> name = std::nullopt)
    {
        test::runTask(center.load(brandID, std::move(name)));
    }

    QList<bool> readFlags(const QString &brandID) const
    {
        QList<bool> flags;
        // The list is dereferenced without a check, so the business must have been loaded first.
        const auto list = center.list(brandID);
        for (const auto &item : list->alerts)
            flags.append(item.read);
        return flags;
    }

    test::FakeAPI api;
    AlertsSeenMemory seen;
    RecordingNotifier notifier;
    test::ManualClock clock;
    // Declared last because it is built from the members above, and so that it is destroyed before
    // them.
    AlertsCenter center{api, seen, &notifier, clock};
};

} // namespace

TEST_F(AlertsCenterTest, FirstLookAnnouncesNothingLaterLooksAnnounceNewUnread)
{
    // Nothing is stored for b1 yet, so "a" is not announced although it is unread, but both ids
    // are kept as the base for later loads.
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}, {u"b"_s, true}}));
    load(u"b1"_s, u"Shop One"_s);
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_EQ(seen.seen(u"b1"_s), (QSet<QString>{u"a"_s, u"b"_s}));
    EXPECT_EQ(api.requests.at(0).path, u"/alerts"_s);
    EXPECT_EQ(api.requests.at(0).query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    EXPECT_EQ(center.unread(u"b1"_s), 1);
    EXPECT_EQ(center.updatedAt().value(u"b1"_s), clock.now());
    EXPECT_TRUE(center.loading().isEmpty());

    // Of the two new ids, "c" is already read and "d" is not, while "a" and "b" are known from the
    // first look. That leaves one post, for "d".
    api.answer(u"/alerts"_s, answer({{u"d"_s, false}, {u"c"_s, true}, {u"a"_s, false}, {u"b"_s, true}}));
    load(u"b1"_s, u"Shop One"_s);
    EXPECT_EQ(notifier.posted, (QList<Posted>{{u"d"_s, u"Shop One"_s, u"b1"_s}}));
    // The same answer again brings no new id, so the count stays at one.
    load(u"b1"_s);
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(AlertsCenterTest, AlertsThatFoundNoServiceWaitForOne)
{
    // A stored set, whatever is in it, means b1 has been looked at before; without it this load
    // would be a first look and announce nothing.
    seen.save({u"old"_s}, u"b1"_s);
    notifier.service = false;
    api.answer(u"/alerts"_s, answer({{u"old"_s, false}, {u"a"_s, false}, {u"r"_s, true}}));
    load(u"b1"_s);
    EXPECT_TRUE(notifier.posted.isEmpty());
    // "r" is read and needs no post, so it is recorded at once. "a" is left out, which is what
    // lets the next load find it new.
    EXPECT_EQ(seen.seen(u"b1"_s), (QSet<QString>{u"old"_s, u"r"_s}));

    notifier.service = true;
    load(u"b1"_s);
    EXPECT_EQ(idsOf(notifier.posted), QStringList{u"a"_s});
    load(u"b1"_s);
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(AlertsCenterTest, AnAlertIsSeenOnlyOnceAServiceTookIt)
{
    seen.save({u"old"_s}, u"b1"_s);
    api.answer(u"/alerts"_s, answer({{u"old"_s, false}, {u"a"_s, false}}));
    // Offered but refused: it stays new for the next load.
    notifier.accepts = false;
    load(u"b1"_s);
    EXPECT_EQ(idsOf(notifier.posted), QStringList{u"a"_s});
    // A refusal must leave the id out of the seen set, or the alert would be lost without having
    // been shown.
    EXPECT_FALSE(seen.seen(u"b1"_s)->contains(u"a"_s));

    // A post still waiting for its answer is not made again by the next load.
    notifier.holdAnswers = true;
    load(u"b1"_s);
    load(u"b1"_s);
    // One entry is the refused post and one the held post; the second of the two loads adds none
    // because "a" is still waiting for its answer.
    EXPECT_EQ(idsOf(notifier.posted), (QStringList{u"a"_s, u"a"_s}));
    ASSERT_EQ(notifier.answers.size(), 1);
    // Answering true is the moment the id becomes seen, so the load after it has nothing left to
    // offer.
    notifier.answers.takeFirst()(true);
    EXPECT_TRUE(seen.seen(u"b1"_s)->contains(u"a"_s));
    load(u"b1"_s);
    EXPECT_EQ(notifier.posted.size(), 2);
}

TEST_F(AlertsCenterTest, WithoutANameTheSubtitleIsTheAppName)
{
    // An empty set is not the same as no set: b1 counts as looked at, so both alerts are new and
    // get announced.
    seen.save({}, u"b1"_s);
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}, {u"b"_s, false}}));
    load(u"b1"_s);
    EXPECT_EQ(notifier.posted, (QList<Posted>{{u"a"_s, u"Kivo Ads"_s, u"b1"_s}, {u"b"_s, u"Kivo Ads"_s, u"b1"_s}}));
}

TEST_F(AlertsCenterTest, AlertsThatCameWhileOffAreNeverAnnounced)
{
    seen.save({}, u"b1"_s);
    notifier.on = false;
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}}));
    load(u"b1"_s);
    EXPECT_TRUE(notifier.posted.isEmpty());
    // With announcing off the id is recorded straight away, unlike the case of a missing service.
    // Turning it on again therefore doesn't bring up a backlog.
    EXPECT_EQ(seen.seen(u"b1"_s), QSet<QString>{u"a"_s});

    notifier.on = true;
    load(u"b1"_s);
    EXPECT_TRUE(notifier.posted.isEmpty());

    // No notifier at all: seen ids are still kept.
    AlertsSeenMemory otherSeen;
    otherSeen.save({}, u"b1"_s);
    AlertsCenter quiet(api, otherSeen, nullptr, clock);
    test::runTask(quiet.load(u"b1"_s));
    EXPECT_EQ(otherSeen.seen(u"b1"_s), QSet<QString>{u"a"_s});
}

TEST_F(AlertsCenterTest, AFailedLoadKeepsTheOlderList)
{
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}}));
    load(u"b1"_s);
    const auto stored = center.list(u"b1"_s);
    const auto storedAt = center.updatedAt().value(u"b1"_s);
    // Time moves on so that a failed load which touched the update time would show in the
    // comparison below.
    clock.advance(60s);

    // Three ways to fail: an HTTP error, a body that is not JSON, and valid JSON without the
    // alerts array. All must end in the same message.
    const std::function<void()> failures[] = {
        [&] { api.fail(u"/alerts"_s, std::make_exception_ptr(SessionError::http(500))); },
        [&] { api.answer(u"/alerts"_s, QByteArray("<html>")); },
        [&] { api.answer(u"/alerts"_s, R"({"data":{"items":[]}})"); },
    };
    for (const auto &fail : failures) {
        fail();
        load(u"b1"_s);
        EXPECT_EQ(center.problems().value(u"b1"_s), u"Your alerts couldn’t load."_s);
        EXPECT_EQ(center.list(u"b1"_s), stored);
        EXPECT_EQ(center.updatedAt().value(u"b1"_s), storedAt);
        EXPECT_TRUE(center.loading().isEmpty());
    }

    // An empty alerts array is a good answer, not a failure: it clears the problem and moves the
    // update time to now.
    api.answer(u"/alerts"_s, answer({}));
    load(u"b1"_s);
    EXPECT_FALSE(center.problems().contains(u"b1"_s));
    EXPECT_EQ(center.updatedAt().value(u"b1"_s), clock.now());
}

TEST_F(AlertsCenterTest, OneLoadPerBusinessAtATime)
{
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}}));
    // Holding the answers keeps the first load unfinished while the second one is tried.
    api.holdAll();
    auto first = center.load(u"b1"_s);
    first.then([] {});
    EXPECT_TRUE(center.loading().contains(u"b1"_s));
    // The second returns at once, before the first finishes.
    test::runTask(center.load(u"b1"_s));
    EXPECT_EQ(api.requests.size(), 1);
    // The early return of the second load must not leave a list behind, as no answer has come yet.
    EXPECT_FALSE(center.list(u"b1"_s));

    // Another business loads beside it.
    api.stopHolding();
    // b2 is answered at once while b1 is still held, so the limit of one load applies per business
    // and not to the whole centre.
    test::runTask(center.load(u"b2"_s));
    EXPECT_EQ(api.requests.size(), 2);

    api.releaseAll();
    test::drainEvents();
    EXPECT_TRUE(center.list(u"b1"_s));
    EXPECT_TRUE(center.loading().isEmpty());
}

TEST_F(AlertsCenterTest, AnswersOfAClearedSessionAreDropped)
{
    // b1 has been looked at before, so an unread alert there would be announced.
    api.answer(u"/alerts"_s, answer({{u"old"_s, true}}));
    load(u"b1"_s);
    api.answer(u"/alerts"_s, answer({{u"old"_s, true}, {u"new"_s, false}}));
    // From here answers wait, so both the load and the refresh round are still under way when
    // clear() is called.
    api.holdAll();
    auto running = center.load(u"b1"_s);
    running.then([] {});
    // b1 is already loading, so the round passes over it at once and its own request is for b2.
    auto round = center.refresh({u"b1"_s, u"b2"_s}, {});
    round.then([] {});
    center.clear();
    EXPECT_TRUE(center.lists().isEmpty());
    EXPECT_TRUE(center.loading().isEmpty());
    int listChanges = 0;
    QObject::connect(&center, &AlertsCenter::listsChanged, [&listChanges] { ++listChanges; });
    api.releaseAll();
    test::drainEvents();
    // Nothing shown, counted, kept as seen or announced; the round stops at the clear.
    EXPECT_TRUE(center.lists().isEmpty());
    EXPECT_TRUE(center.updatedAt().isEmpty());
    EXPECT_TRUE(center.problems().isEmpty());
    EXPECT_TRUE(center.loading().isEmpty());
    EXPECT_EQ(listChanges, 0);
    // The "new" id came in the dropped answer; had it been kept as seen, it would not be announced
    // when next loaded.
    EXPECT_EQ(seen.seen(u"b1"_s), (QSet<QString>{u"old"_s}));
    EXPECT_TRUE(notifier.posted.isEmpty());
    // The three reads are the first load, the held load of b1 and the round's request for b2; the
    // round adds none after the clear.
    EXPECT_EQ(api.reads(u"/alerts"_s), 3);

    // The next session loads the same business at once, and only its answer counts.
    api.holdAll();
    auto stale = center.load(u"b1"_s);
    stale.then([] {});
    center.clear();
    auto next = center.load(u"b1"_s);
    next.then([] {});
    // Three earlier reads plus the stale and the next one make five, which shows that clear()
    // freed b1 for a new load although the old request was still open.
    EXPECT_EQ(api.reads(u"/alerts"_s), 5);
    // The newest held request belongs to `next`, so it is answered before the stale one.
    api.held(api.heldCount() - 1).answer(answer({{u"mine"_s, true}}));
    test::drainEvents();
    EXPECT_TRUE(center.loading().isEmpty());
    // Now the stale request gets the two-alert answer; a list of one below proves that it did not
    // replace the newer list.
    api.releaseAll();
    test::drainEvents();
    ASSERT_TRUE(center.list(u"b1"_s));
    EXPECT_EQ(center.list(u"b1"_s)->alerts.size(), 1);
    EXPECT_TRUE(notifier.posted.isEmpty());
}

TEST_F(AlertsCenterTest, RefreshLoadsInOrderThenDropsOtherBusinesses)
{
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}}));
    load(u"a"_s);
    load(u"c"_s);
    // Gives "c" a problem on top of its stored list, so the refresh below can show which of its
    // entries survive.
    api.fail(u"/alerts"_s, std::make_exception_ptr(SessionError::notReady()));
    load(u"c"_s);
    api.answer(u"/alerts"_s, answer({{u"x"_s, false}}));
    api.requests.clear();

    int listChanges = 0;
    QObject::connect(&center, &AlertsCenter::listsChanged, [&listChanges] { ++listChanges; });
    // "c" is not among the businesses given, so its list must go once "a" and "b" have loaded.
    test::runTask(center.refresh({u"a"_s, u"b"_s}, {{u"b"_s, u"Shop B"_s}}));
    ASSERT_EQ(api.requests.size(), 2);
    EXPECT_EQ(api.requests.at(0).query.value(u"brand_id"_s), u"a"_s);
    EXPECT_EQ(api.requests.at(1).query.value(u"brand_id"_s), u"b"_s);
    EXPECT_EQ(QStringList(center.lists().keyBegin(), center.lists().keyEnd()).size(), 2);
    EXPECT_FALSE(center.list(u"c"_s));
    // Dropping a business removes its list alone: the problem, the update time and the seen ids
    // stay. Without the seen ids, a return of "c" would be a first look and announce nothing.
    EXPECT_TRUE(center.problems().contains(u"c"_s));
    EXPECT_TRUE(center.updatedAt().contains(u"c"_s));
    EXPECT_TRUE(seen.seen(u"c"_s));
    // Loading "a", loading "b" and dropping "c" account for the three; the check is a lower bound,
    // so further signals don't break it.
    EXPECT_GE(listChanges, 3);

    test::runTask(center.refresh({}, {}));
    EXPECT_TRUE(center.lists().isEmpty());
}

TEST_F(AlertsCenterTest, MarkReadSendsOnlyUnreadIdsInTheOrderGiven)
{
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}, {u"b"_s, true}, {u"c"_s, false}, {u"d"_s, false}}));
    load(u"b1"_s);
    api.answer(u"/alerts/read"_s, QByteArray("{}"));
    api.requests.clear();

    // "b" is already read, "zzz" is not in the list and "other" has no list, so there is nothing
    // to send and no request is made.
    test::runTask(center.markRead(u"b1"_s, {u"b"_s, u"zzz"_s}));
    test::runTask(center.markRead(u"other"_s, {u"a"_s}));
    EXPECT_TRUE(api.requests.isEmpty());

    // "b" is filtered out as read and the rest keep the caller's order, giving ["d","a"] although
    // the list itself has "a" first.
    test::runTask(center.markRead(u"b1"_s, {u"d"_s, u"b"_s, u"a"_s}));
    ASSERT_EQ(api.requests.size(), 1);
    const auto &write = api.requests.at(0);
    EXPECT_TRUE(write.isWrite);
    EXPECT_EQ(write.path, u"/alerts/read"_s);
    EXPECT_EQ(write.query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    EXPECT_EQ(write.body, QByteArray(R"({"all":false,"ids":["d","a"]})"));
    // The flags follow the list order a, b, c, d. "c" was not asked for and stays unread, so both
    // counts below are 1.
    EXPECT_EQ(readFlags(u"b1"_s), (QList<bool>{true, true, false, true}));
    EXPECT_EQ(center.list(u"b1"_s)->unread, 1);
    EXPECT_EQ(center.unread(u"b1"_s), 1);
}

TEST_F(AlertsCenterTest, MarkAllRead)
{
    api.answer(u"/alerts/read"_s, QByteArray("{}"));
    // Without a list there is nothing known to be unread, so no request goes out; the same holds
    // below for a list that is all read. The single request counted is the load between them.
    test::runTask(center.markAllRead(u"b1"_s));
    api.answer(u"/alerts"_s, answer({{u"a"_s, true}}));
    load(u"b1"_s);
    test::runTask(center.markAllRead(u"b1"_s));
    EXPECT_EQ(api.requests.size(), 1);

    api.answer(u"/alerts"_s, answer({{u"a"_s, false}, {u"b"_s, false}}));
    load(u"b1"_s);
    test::runTask(center.markAllRead(u"b1"_s));
    const auto &write = api.requests.last();
    // Marking everything sends the flag with an empty id array, so the ids don't need to be named.
    EXPECT_EQ(write.body, QByteArray(R"({"all":true,"ids":[]})"));
    EXPECT_EQ(readFlags(u"b1"_s), (QList<bool>{true, true}));
    EXPECT_EQ(center.list(u"b1"_s)->unread, 0);
}

TEST_F(AlertsCenterTest, FailedMarkingReachesTheCallerAndChangesNothing)
{
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}}));
    load(u"b1"_s);
    const auto before = center.list(u"b1"_s);
    // The refusal is thrown through the task to whoever runs it, and the list is not changed ahead
    // of a successful answer, so nothing has to be rolled back.
    api.fail(u"/alerts/read"_s, std::make_exception_ptr(WriteRefusal(403, std::nullopt, std::nullopt)));
    EXPECT_THROW(test::runTask(center.markRead(u"b1"_s, {u"a"_s})), WriteRefusal);
    EXPECT_THROW(test::runTask(center.markAllRead(u"b1"_s)), WriteRefusal);
    EXPECT_EQ(center.list(u"b1"_s), before);
}

TEST_F(AlertsCenterTest, MarkingThatLandsAfterClearChangesNoList)
{
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}}));
    load(u"b1"_s);
    api.answer(u"/alerts/read"_s, QByteArray("{}"));
    auto marking = center.markRead(u"b1"_s, {u"a"_s});
    // The list goes away between starting the marking and running it to its end, so the marking
    // must cope with a missing list and not create one.
    center.clear();
    test::runTask(std::move(marking));
    EXPECT_FALSE(center.list(u"b1"_s));
}

TEST_F(AlertsCenterTest, UnreadTotals)
{
    EXPECT_EQ(AlertsCenter::unread(QHash<QString, AlertsList>()), 0);
    EXPECT_EQ(center.unread(u"none"_s), 0);
    api.answer(u"/alerts"_s, answer({{u"a"_s, false}, {u"b"_s, false}}));
    load(u"b1"_s);
    api.answer(u"/alerts"_s, answer({{u"c"_s, false}, {u"d"_s, true}}));
    load(u"b2"_s);
    // Two unread in b1 and one in b2, where "d" is read, make 3.
    EXPECT_EQ(AlertsCenter::unread(center.lists()), 3);
}

TEST(AlertsSeenDefaultsTest, StoresSortedIdsPerBusiness)
{
    test::MemoryDefaults defaults;
    AlertsSeenDefaults store(defaults);
    // No entry gives nullopt, while a saved empty set comes back as an empty set. The centre
    // relies on that difference to recognise a first look.
    EXPECT_EQ(store.seen(u"b1"_s), std::nullopt);

    store.save({u"b"_s, u"a"_s}, u"other"_s);
    QSet<QString> many;
    // Padding to three digits makes text order match number order; without it "id-10" would sort
    // before "id-2".
    for (int i = 0; i < 305; ++i)
        many.insert(u"id-%1"_s.arg(i, 3, 10, QLatin1Char('0')));
    store.save(many, u"b1"_s);

    // The centre bounds the set; the store keeps what it is given, in ascending order.
    const auto stored = defaults.values.value(u"alerts.seen.v1"_s).toObject();
    const auto ids = stored.value(u"b1"_s).toArray();
    ASSERT_EQ(ids.size(), 305);
    EXPECT_EQ(ids.first().toString(), u"id-000"_s);
    EXPECT_EQ(ids.last().toString(), u"id-304"_s);
    // Saved as b then a, stored as a then b; saving b1 afterwards left this entry alone.
    EXPECT_EQ(stored.value(u"other"_s).toArray(), (QJsonArray{u"a"_s, u"b"_s}));
    EXPECT_EQ(store.seen(u"other"_s), (QSet<QString>{u"a"_s, u"b"_s}));
    EXPECT_EQ(store.seen(u"b1"_s), many);

    store.save({}, u"empty"_s);
    EXPECT_EQ(store.seen(u"empty"_s), QSet<QString>());
}

TEST(AlertsSeenDefaultsTest, EntriesOfTheWrongKindCountAsNeverLooked)
{
    test::MemoryDefaults defaults;
    AlertsSeenDefaults store(defaults);
    // Three kinds of entry: an array with a number among the texts, a bare text in place of an
    // array, and a good array.
    defaults.setValue(
        u"alerts.seen.v1"_s,
        QJsonObject{{u"mixed"_s, QJsonArray{u"a"_s, 1}}, {u"text"_s, u"a"_s}, {u"ok"_s, QJsonArray{u"z"_s}}});
    // One wrong element spoils the whole entry; the valid "a" is not rescued from it.
    EXPECT_EQ(store.seen(u"mixed"_s), std::nullopt);
    EXPECT_EQ(store.seen(u"text"_s), std::nullopt);
    // Saving replaces the bad entry and leaves the good one beside it as it was.
    store.save({u"n"_s}, u"mixed"_s);
    EXPECT_EQ(store.seen(u"mixed"_s), QSet<QString>{u"n"_s});
    EXPECT_EQ(store.seen(u"ok"_s), QSet<QString>{u"z"_s});

    // Here the whole value is an array and not an object, so each business reads as having no
    // entry, and the next save starts a new object holding just b1.
    defaults.setValue(u"alerts.seen.v1"_s, QJsonArray{u"x"_s});
    EXPECT_EQ(store.seen(u"ok"_s), std::nullopt);
    store.save({u"y"_s}, u"b1"_s);
    EXPECT_EQ(defaults.values.value(u"alerts.seen.v1"_s).toObject().keys(), QStringList{u"b1"_s});
}

namespace {

// Zero padding keeps text order equal to number order, so 7 becomes "id-007" and sorts before
// "id-010".
QString numbered(int i)
{
    return u"id-%1"_s.arg(i, 3, 10, QLatin1Char('0'));
}

// Like answer(), but with each alert unread and without the storage_ready field, so these tests
// also need a load to work when that field is absent.
QByteArray unreadAnswer(const QStringList &ids)
{
    QJsonArray array;
    for (const auto &id : ids)
        array.append(QJsonObject{{u"alert_id"_s, id}, {u"title"_s, id}, {u"read"_s, false}});
    return QJsonDocument(QJsonObject{{u"data"_s, QJsonObject{{u"alerts"_s, array}}}}).toJson();
}

// Loads the business through a fresh store and centre over the same defaults, as a
// new launch would, and gives the ids announced.
QStringList announcedAfterLaunch(test::MemoryDefaults &defaults, const QByteArray &body)
{
    // Everything but the defaults is new here, so whatever the centre still knows about b1 must
    // have come through them.
    AlertsSeenDefaults store(defaults);
    test::FakeAPI api;
    RecordingNotifier notifier;
    test::ManualClock clock;
    AlertsCenter center(api, store, &notifier, clock);
    api.answer(u"/alerts"_s, body);
    test::runTask(center.load(u"b1"_s));
    return idsOf(notifier.posted);
}

} // namespace

TEST(AlertsSeenDefaultsTest, AnAlertStillListedIsAnnouncedOnceAcrossLoadsAndLaunches)
{
    test::MemoryDefaults defaults;
    AlertsSeenDefaults store(defaults);
    QSet<QString> many;
    // Starts at 1 so that "id-000" is left over as an unseen id.
    for (int i = 1; i <= 300; ++i)
        many.insert(numbered(i));
    store.save(many, u"b1"_s);

    test::FakeAPI api;
    RecordingNotifier notifier;
    test::ManualClock clock;
    AlertsCenter center(api, store, &notifier, clock);
    // id-000 sorts below the 300 ids already seen.
    api.answer(u"/alerts"_s, unreadAnswer({u"id-000"_s, u"id-150"_s}));
    test::runTask(center.load(u"b1"_s));
    test::runTask(center.load(u"b1"_s));
    // "id-150" is among the seen ids. "id-000" is posted once, by the first load, and the second
    // load finds it recorded.
    EXPECT_EQ(idsOf(notifier.posted), QStringList{u"id-000"_s});
    EXPECT_TRUE(announcedAfterLaunch(defaults, unreadAnswer({u"id-000"_s, u"id-150"_s})).isEmpty());

    // Still bounded, and still the ascending array of texts older builds read.
    const auto stored = defaults.values.value(u"alerts.seen.v1"_s).toObject().value(u"b1"_s).toArray();
    // The 300 older ids plus "id-000" make 301. "id-001" is the one dropped; trimming simply by
    // lowest text would have removed "id-000" itself and had it announced again on the next load.
    ASSERT_EQ(stored.size(), AlertsList::seenLimit);
    EXPECT_EQ(stored.first(), QJsonValue(u"id-000"_s));
    EXPECT_EQ(stored.at(1), QJsonValue(u"id-002"_s)); // the lowest older id made room
    for (qsizetype i = 1; i < stored.size(); ++i)
        EXPECT_LT(stored.at(i - 1).toString(), stored.at(i).toString());
}

TEST(AlertsSeenDefaultsTest, AnAnswerLongerThanTheBoundIsKeptWhole)
{
    test::MemoryDefaults defaults;
    QStringList ids;
    // 320 ids in one answer are more than the bound. Trimming them would make alerts that are
    // still listed look new on the next load.
    for (int i = 0; i < 320; ++i)
        ids.append(numbered(i));
    EXPECT_TRUE(announcedAfterLaunch(defaults, unreadAnswer(ids)).isEmpty()); // first look
    ids.prepend(u"id-new"_s);
    // Just the added id is announced, so the 320 others all survived in the defaults from the
    // earlier launch.
    EXPECT_EQ(announcedAfterLaunch(defaults, unreadAnswer(ids)), QStringList{u"id-new"_s});
    EXPECT_TRUE(announcedAfterLaunch(defaults, unreadAnswer(ids)).isEmpty());
    // The 320 ids and "id-new" are all still in the answer, so all 321 are stored despite the
    // bound.
    EXPECT_EQ(defaults.values.value(u"alerts.seen.v1"_s).toObject().value(u"b1"_s).toArray().size(), 321);
}
