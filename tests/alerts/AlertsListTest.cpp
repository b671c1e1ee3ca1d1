/*
 * Checks how the service's alerts answer becomes a list, which alerts count as new since the last
 * look, and where an alert's link leads. Tests either send raw JSON bytes through decode and
 * inspect the result, or build items by hand and pass them to fresh and destination. Small helpers
 * make the inputs and reduce results to ids, so that a failure prints short values. The tests
 * share no state and need no order among themselves, but within the test of fresh each look takes
 * the seen set the one before it returned.
 */
#include "alerts/AlertsList.h"
#include "kit/ServiceText.h"
#include "support/Fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kivo;
using Destination = AlertsList::Destination;
using Severity = AlertItem::Severity;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fixes the fixture group, so a test names just the file it wants.
QByteArray fixture(const char *name)
{
    return test::fixture(u"alerts"_s, QString::fromLatin1(name));
}

// Splices its arguments into an object as raw text: alerts must be a complete JSON value and extra
// must bring its own leading comma. With "[]" and ,"storage_ready":true the body is
// {"alerts":[],"storage_ready":true}.
std::optional<AlertsList> decodeAlerts(const char *alerts, const char *extra = "")
{
    // The first piece has to be a QByteArray, because two plain C strings cannot be joined with +.
    return AlertsList::decode(QByteArray(R"({"alerts":)") + alerts + extra + "}");
}

// Varies just the id and the read flag, the two things the tests of fresh tell alerts apart by.
AlertItem alert(const char *id, bool read)
{
    AlertItem item;
    item.id = QString::fromLatin1(id);
    item.title = u"Title"_s;
    item.read = read;
    return item;
}

// Gives a set, so comparing seen ids does not depend on their order.
QSet<QString> ids(std::initializer_list<const char *> list)
{
    QSet<QString> result;
    for (const char *id : list)
        result.insert(QString::fromLatin1(id));
    return result;
}

// Keeps order and duplicates, unlike ids, so comparisons with it also check the sequence of the
// alerts.
QStringList idsOf(const QList<AlertItem> &alerts)
{
    QStringList result;
    for (const auto &item : alerts)
        result.append(item.id);
    return result;
}

} // namespace

TEST(AlertsListTest, DecodesTheServiceAnswer)
{
    const auto list = AlertsList::decode(fixture("alerts.json"));
    // Stops the test on an empty result, since the lines below dereference the optional.
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->storageReady);
    EXPECT_EQ(list->unread, 1);
    ASSERT_EQ(list->alerts.size(), 3);
    const AlertItem &first = list->alerts.at(0);
    EXPECT_EQ(first.id, u"a-roas"_s);
    EXPECT_EQ(first.kind, u"roas_drop"_s);
    EXPECT_EQ(first.severity, Severity::alert);
    EXPECT_EQ(first.actionPath, u"/dashboard/ads"_s);
    EXPECT_EQ(first.day, u"2024-01-15"_s);
    // The expected time is built in UTC, so the check gives the same result in every local time
    // zone.
    EXPECT_EQ(first.createdAt, QDateTime(QDate(2024, 1, 15), QTime(9, 30), Qt::UTC));
    EXPECT_FALSE(first.read);
    const AlertItem &second = list->alerts.at(1);
    EXPECT_EQ(second.severity, Severity::warning);
    // A null QString equals an empty one in Qt, so this accepts either.
    EXPECT_EQ(second.body, QString());
    // Fractions of a second survive decoding down to the millisecond, here 125.
    EXPECT_EQ(second.createdAt, QDateTime(QDate(2024, 1, 14), QTime(12, 30, 0, 125), Qt::UTC));
    EXPECT_TRUE(second.read);
    // An absent link is nullopt and not an empty text, which lets destination tell it from a path.
    EXPECT_EQ(list->alerts.at(2).actionPath, std::nullopt);
}

// The alerts may sit at the top level or inside "data"; other shapes make decode return nothing,
// which differs from an empty list.
TEST(AlertsListTest, EnvelopeAndPayloadShapes)
{
    const auto empty = AlertsList{{}, 0, false};
    EXPECT_EQ(AlertsList::decode(R"({"alerts":[]})"), empty);
    EXPECT_EQ(AlertsList::decode(R"({"data":{"alerts":[]}})"), empty);
    // Each of these refuses the whole answer. A "data" key decides even when it is null, so the
    // "alerts" beside it is not used. Counts of 1e30 and -1e19 do not fit a signed 64-bit integer,
    // whose limits are near 9.2e18 either way.
    const char *nothing[] = {
        R"({"data":{"items":[]}})",
        R"({"data":null,"alerts":[]})",
        R"({"alerts":{}})",
        R"([{"alerts":[]}])",
        R"("alerts")",
        "not json",
        R"({"alerts":[],"unread":1e30})",
        R"({"alerts":[],"unread":-1e19})",
    };
    for (const char *body : nothing)
        EXPECT_EQ(AlertsList::decode(body), std::nullopt) << body;
}

TEST(AlertsListTest, UnreadCountAndStorageFlag)
{
    // Two of these three count as unread: the first has no flag, and the second has the number 1,
    // which is not the boolean true.
    const char *twoUnread = R"([{"alert_id":"a","title":"A"},{"alert_id":"b","title":"B","read":1},
                                 {"alert_id":"c","title":"C","read":true}])";
    // A number is taken as sent and cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
    // 9007199254740993 is one above 2 to the 53rd, which a double cannot hold, so it must be read
    // as an integer. A boolean, text, null or missing count falls back to counting the unread
    // alerts, here 2.
    const std::pair<const char *, qint64> cases[] = {
        {R"(,"unread":7)", 7},     {R"(,"unread":2.9)", 2},
        {R"(,"unread":-2.9)", -2}, {R"(,"unread":9007199254740993)", 9007199254740993},
        {R"(,"unread":true)", 2},  {R"(,"unread":"7")", 2},
        {R"(,"unread":null)", 2},  {"", 2},
    };
    for (const auto &[extra, unread] : cases) {
        const auto list = decodeAlerts(twoUnread, extra);
        ASSERT_TRUE(list) << extra;
        EXPECT_EQ(list->unread, unread) << extra;
        EXPECT_FALSE(list->storageReady);
    }
    // Only the JSON boolean true sets the flag; 1 and the text "true" leave it off.
    EXPECT_TRUE(decodeAlerts("[]", R"(,"storage_ready":true)")->storageReady);
    EXPECT_FALSE(decodeAlerts("[]", R"(,"storage_ready":1)")->storageReady);
    EXPECT_FALSE(decodeAlerts("[]", R"(,"storage_ready":"true")")->storageReady);
}

TEST(AlertsListTest, EachAlertIsDecodedOrDroppedOnItsOwn)
{
    // Eight entries go in and four come out. A numeric id, a blank title, a bare string and a null
    // each drop their own entry without harming the neighbours.
    const auto list = decodeAlerts(R"([
        {"alert_id":"  spaced \n","title":" Kept "},
        {"alert_id":5,"title":"Numeric id"},
        {"alert_id":"blank-title","title":"   "},
        "not an object",
        null,
        {"alert_id":"sev","title":"T","severity":"Warning","kind":" k ","body":7,"day":null,"action_url":"  "},
        {"alert_id":"sev2","title":"T","severity":2,"action_url":" /dashboard "},
        {"alert_id":"last","title":"T","severity":"warning","created_at":"2024-01-15"}])");
    ASSERT_TRUE(list);
    // Survivors keep the order of the answer, and ids lose surrounding whitespace, including the
    // newline.
    EXPECT_EQ(idsOf(list->alerts), (QStringList{u"spaced"_s, u"sev"_s, u"sev2"_s, u"last"_s}));
    EXPECT_EQ(list->alerts.at(0).title, u"Kept"_s);
    // Severity is matched with its case, so "Warning" falls back to info, as the number 2 does
    // below.
    EXPECT_EQ(list->alerts.at(1).severity, Severity::info);
    // The kind keeps its spaces, although id, title and link are trimmed.
    EXPECT_EQ(list->alerts.at(1).kind, u" k "_s);
    EXPECT_EQ(list->alerts.at(1).body, QString());
    EXPECT_EQ(list->alerts.at(1).actionPath, std::nullopt);
    EXPECT_EQ(list->alerts.at(2).severity, Severity::info);
    EXPECT_EQ(list->alerts.at(2).actionPath, u"/dashboard"_s);
    EXPECT_EQ(list->alerts.at(3).severity, Severity::warning);
    // A day without a time is no valid creation time, yet the alert itself stays.
    EXPECT_EQ(list->alerts.at(3).createdAt, std::nullopt);
}

TEST(AlertsListTest, InternetDates)
{
    // The instant the first three texts share: 15:30 at +05:30 and 06:00 at -04:00 are both 10:00
    // UTC.
    const QDateTime ten(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    // Fractions are cut to milliseconds, so .123456 becomes 123. Refused are texts lacking the
    // time, seconds, zone, "T" or the colon in the offset, a lowercase "z", a day that does not
    // exist, and a trailing newline.
    const std::pair<const char *, std::optional<QDateTime>> cases[] = {
        {"2024-05-01T10:00:00Z", ten},
        {"2024-05-01T15:30:00+05:30", ten},
        {"2024-05-01T06:00:00-04:00", ten},
        {"2024-05-01T10:00:00.5Z", ten.addMSecs(500)},
        {"2024-05-01T10:00:00.123456Z", ten.addMSecs(123)},
        {"2024-05-01", std::nullopt},
        {"2024-05-01T10:00:00", std::nullopt},
        {"2024-05-01T10:00Z", std::nullopt},
        {"2024-05-01 10:00:00Z", std::nullopt},
        {"2024-02-30T10:00:00Z", std::nullopt},
        {"2024-05-01T10:00:00+0530", std::nullopt},
        {"2024-05-01T10:00:00z", std::nullopt},
        {"2024-05-01T10:00:00Z\n", std::nullopt},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ(AlertItem::parseInternetDate(QString::fromLatin1(text)), date) << text;
}

// Walks fresh through successive looks. An alert is announced when its id is not in the seen set
// and it is unread, in the order of the answer; its id is stored either way.
TEST(AlertsListTest, FreshAlertsAcrossLooks)
{
    // First look: nothing announced, every id stored.
    const QList<AlertItem> three{alert("a", false), alert("b", false), alert("c", false)};
    auto first = AlertsList::fresh(three, std::nullopt);
    EXPECT_TRUE(first.notify.isEmpty());
    EXPECT_EQ(first.seen, ids({"a", "b", "c"}));

    auto again = AlertsList::fresh(three, first.seen);
    EXPECT_TRUE(again.notify.isEmpty());

    // Adds one unread and one read newcomer. Only "d" is announced, but "e" is stored too.
    auto withNew = three;
    withNew.prepend(alert("d", false));
    withNew.append(alert("e", true));
    const auto later = AlertsList::fresh(withNew, again.seen);
    EXPECT_EQ(idsOf(later.notify), QStringList{u"d"_s});
    EXPECT_EQ(later.seen, ids({"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(AlertsList::fresh(withNew, later.seen).notify.isEmpty());

    // Ids that dropped out of the answer stay seen.
    EXPECT_EQ(AlertsList::fresh({alert("f", true)}, ids({"old"})).seen, ids({"old", "f"}));
    // A stored but empty set is no first look.
    EXPECT_EQ(idsOf(AlertsList::fresh(withNew, QSet<QString>()).notify), (QStringList{u"d"_s, u"a"_s, u"b"_s, u"c"_s}));
}

TEST(AlertsListTest, WhereLinksLead)
{
    const auto web = [](const char *address) { return Destination::toWeb(QUrl(QString::fromLatin1(address))); };
    // A link must stay under /dashboard as a whole segment once dot segments are resolved:
    // /dashboard/x/../ads is the ads section, while /dashboard/../settings leads nowhere. A
    // leading double slash would name another host. Sections match exactly, so "Ads" or a trailing
    // slash opens the web page instead. Query and fragment do not hinder a section match and are
    // kept in web addresses.
    const std::pair<std::optional<QString>, Destination> cases[] = {
        {std::nullopt, Destination::nowhere()},
        {u"dashboard/ads"_s, Destination::nowhere()},
        {u"//evil.example/dashboard/ads"_s, Destination::nowhere()},
        {u"/dashboard\\ads"_s, Destination::nowhere()},
        {u"/dashboardx"_s, Destination::nowhere()},
        {u"/settings"_s, Destination::nowhere()},
        {u"/dashboard/../settings"_s, Destination::nowhere()},
        {u"/dashboard/ads/../../../billing"_s, Destination::nowhere()},
        {u"/dashboard/%2e%2e/billing"_s, Destination::nowhere()},
        {u"/dashboard/Ads"_s, web("https://kivo.localhost/dashboard/Ads")},
        {u"/dashboard/a b"_s, Destination::nowhere()},
        {u"/dashboard/ads"_s, Destination::toSection(ShellSection::ads)},
        {u"/dashboard/ads?range=7#top"_s, Destination::toSection(ShellSection::ads)},
        {u"/dashboard/x/../ads"_s, Destination::toSection(ShellSection::ads)},
        {u"/dashboard/./ads"_s, Destination::toSection(ShellSection::ads)},
        {u"/dashboard/sales"_s, Destination::toSection(ShellSection::sales)},
        {u"/dashboard/insights"_s, Destination::toSection(ShellSection::insights)},
        {u"/dashboard/connections"_s, Destination::toSection(ShellSection::connections)},
        {u"/dashboard/alerts"_s, web("https://kivo.localhost/dashboard/alerts")},
        {u"/dashboard"_s, web("https://kivo.localhost/dashboard")},
        {u"/dashboard/ads/"_s, web("https://kivo.localhost/dashboard/ads/")},
        {u"/dashboard/reports?id=7#latest"_s, web("https://kivo.localhost/dashboard/reports?id=7#latest")},
    };
    for (const auto &[link, destination] : cases) {
        const auto found = AlertsList::destination(link);
        EXPECT_EQ(found, destination) << link.value_or(u"(none)"_s).toStdString() << " -> "
                                      << found.address.toString().toStdString();
    }
}

TEST(AlertsListTest, TextsOfMillionsOfCharactersAreBoundedAtDecoding)
{
    const QString huge(2'000'000, u'x');
    // The title starts with U+202E, the right-to-left override, which decoding is expected to
    // remove.
    const QJsonObject alert{{u"alert_id"_s, u"a"_s}, {u"title"_s, u"\u202E"_s + huge}, {u"body"_s, huge}};
    const QJsonObject answer{{u"alerts"_s, QJsonArray{alert}}};
    const auto decoded = AlertsList::decode(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->alerts.size(), 1);
    const AlertItem &kept = decoded->alerts.first();
    // Checks against the shared limit, not a fixed number, so changing the limit does not break
    // the test.
    EXPECT_LE(kept.title.size(), ServiceText::bound);
    // Shows that the front of the text survives the cut and that the override character is gone.
    EXPECT_TRUE(kept.title.startsWith(u"xxx"_s));
    EXPECT_LE(kept.body.size(), ServiceText::bound);
}
