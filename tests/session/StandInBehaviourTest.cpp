// The stand-in must answer as the service does where the client's words depend on it:
// a campaign's budget, each user's read marks, one count of waiting suggestions, a
// decision log that searches, a rate for every currency offered and past times that stay.
#include "changes/AdChanges.h"
#include "metrics/DisplayCurrencyChoices.h"
#include "metrics/ExchangeTable.h"

#include "StandInHTTP.h"

#include <QJsonArray>
#include <QStringList>
#include <QTemporaryDir>

using namespace kivo;
using namespace kivo::test;

namespace {

// The client's decoders take a raw body, so a parsed answer is written out again before it is
// handed to them.
QByteArray bytes(const QJsonObject &answer)
{
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// An id that is not in the list gives an empty object. Its numbers then read as 0, so a caller's
// comparison with a real budget fails.
QJsonObject campaignRow(StandIn &standIn, const std::string &brand, const QString &id)
{
    for (const QJsonValue row : standIn.get("/campaigns?brand_id=" + brand)[u"data"_s].toArray()) {
        if (row[u"campaign_id"_s].toString() == id)
            return row.toObject();
    }
    return {};
}

} // namespace

TEST(StandInBehaviourTest, ACampaignReadCarriesItsBudgetWhichAChangeSetsAndEveryReadShows)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    // Reads through the client's own decoder, so an answer the client could not use shows up as an
    // empty result.
    const auto target = [&](const std::string &brand, const QString &id) {
        return AdChanges::target(bytes(standIn.get("/connect/changes/target?brand_id=" + brand
                                                   + "&object_type=campaign&object_id=" + id.toStdString())));
    };
    // An empty `kind` stands for a campaign with no budget of its own, and `budget` is then not
    // looked at.
    struct Case
    {
        const char *brand;
        QString id;
        std::optional<AdChanges::Budget::Kind> kind;
        double budget;
    };
    const Case cases[] = {
        {"brand_saffron", u"120208765432100011"_s, AdChanges::Budget::Kind::daily, 1200},
        {"brand_northwind", u"120211234567800104"_s, AdChanges::Budget::Kind::lifetime, 3000},
        // Its ad sets carry its budget: nothing to change here.
        {"brand_saffron", u"120208765432100066"_s, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const auto read = target(c.brand, c.id);
        // Even the campaign without a budget must decode as a target; only its budget fields are
        // empty.
        ASSERT_TRUE(read) << c.id.toStdString();
        EXPECT_EQ(read->budgetKind, c.kind) << c.id.toStdString();
        EXPECT_EQ(read->budget, c.kind ? std::optional<double>(c.budget) : std::nullopt) << c.id.toStdString();
    }
    // Gives the status and the body as a pair, so a refusal can be checked by its status alone.
    const auto preview = [&](const char *brand, const QString &id, double amount) {
        return standIn.post("/connect/changes", {{u"action"_s, u"BUDGET"_s},
                                                 {u"amount"_s, amount},
                                                 {u"brand_id"_s, QString::fromLatin1(brand)},
                                                 {u"object_id"_s, id},
                                                 {u"object_type"_s, u"campaign"_s}});
    };
    // A campaign whose budget sits on its ad sets is refused with 409, even though the amount
    // itself is an ordinary one.
    EXPECT_EQ(preview("brand_saffron", u"120208765432100066"_s, 500).first, 409);

    // A daily budget goes through review and apply and is read back everywhere.
    const QString festive = u"120208765432100011"_s;
    const auto [previewed, answer] = preview("brand_saffron", festive, 1500);
    ASSERT_EQ(previewed, 200);
    const auto change = AdChanges::change(bytes(answer));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->before, (AdChanges::Budget{AdChanges::Budget::Kind::daily, 1200}));
    EXPECT_EQ(change->after, (AdChanges::Budget{AdChanges::Budget::Kind::daily, 1500}));
    EXPECT_EQ(target("brand_saffron", festive)->budget, 1200) << "a preview changes nothing";
    // Apply sends back the target's id and the content hash that came with the preview, so it
    // names the very change that was shown.
    ASSERT_EQ(standIn
                  .post("/connect/changes/" + change->id.toStdString() + "/apply",
                        {{u"confirmed_target_id"_s, festive}, {u"content_hash"_s, change->contentHash}})
                  .first,
              200);
    EXPECT_EQ(target("brand_saffron", festive)->budget, 1500);
    // The campaign list is a separate read from the target, and both must show the applied amount.
    EXPECT_EQ(campaignRow(standIn, "brand_saffron", festive)[u"daily_budget"_s].toDouble(), 1500);
    const auto log = AdChanges::log(bytes(standIn.get("/connect/changes?brand_id=brand_saffron")));
    ASSERT_TRUE(log && !log->isEmpty());
    // The log puts the newest change first, so the one just applied heads it.
    EXPECT_EQ(log->first().id, change->id);
    EXPECT_EQ(log->first().action, AdChanges::Action::budget);
    EXPECT_EQ(log->first().after, change->after);

    // A lifetime budget keeps its field through the change.
    const QString holiday = u"120211234567800104"_s;
    const auto lifetime = AdChanges::change(bytes(preview("brand_northwind", holiday, 3600).second));
    ASSERT_TRUE(lifetime);
    EXPECT_EQ(lifetime->after, (AdChanges::Budget{AdChanges::Budget::Kind::lifetime, 3600}));
    // This change was only previewed, so the list still shows 3000 and not 3600.
    EXPECT_EQ(campaignRow(standIn, "brand_northwind", holiday)[u"lifetime_budget"_s].toDouble(), 3000);
}

TEST(StandInBehaviourTest, ReadMarksAreEachUsersOwnAndOutlastARestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string sessions = folder.filePath(u"sessions"_s).toStdString();
    const std::string writes = folder.filePath(u"writes.json"_s).toStdString();
    std::string asha, bilal;
    const auto unread = [](StandIn &standIn, const std::string &cookie, const char *brand) {
        standIn.cookie = cookie;
        return dataOf(standIn.get(std::string("/alerts?brand_id=") + brand))[u"unread"_s].toInt(-1);
    };
    {
        StandIn standIn(at("2026-12-16T09:30:00Z"), sessions, writes);
        asha = standIn.cookie;
        bilal = standIn.signIn("bilal.khan@example.com");
        ASSERT_EQ(unread(standIn, asha, "brand_saffron"), 2);
        ASSERT_EQ(unread(standIn, bilal, "brand_saffron"), 2);

        // The last count was taken as the other user, so the cookie is set back before the post.
        standIn.cookie = asha;
        ASSERT_EQ(standIn
                      .post("/alerts/read?brand_id=brand_saffron",
                            {{u"all"_s, false}, {u"ids"_s, QJsonArray{u"alt_01HZX4K2M9"_s}}})
                      .first,
                  200);
        EXPECT_EQ(unread(standIn, asha, "brand_saffron"), 1);
        EXPECT_EQ(unread(standIn, bilal, "brand_saffron"), 2);

        standIn.cookie = bilal;
        // Two marks are updated although the first user has already read one of these alerts,
        // because the count is for the user who asks.
        ASSERT_EQ(standIn.post("/alerts/read?brand_id=brand_saffron", {{u"all"_s, true}, {u"ids"_s, QJsonArray()}})
                      .second[u"data"_s][u"updated"_s]
                      .toInt(),
                  2);
        EXPECT_EQ(unread(standIn, bilal, "brand_saffron"), 0);
        EXPECT_EQ(unread(standIn, asha, "brand_saffron"), 1);
        // Marking all as read stays within the brand named in the query.
        EXPECT_EQ(unread(standIn, bilal, "brand_northwind"), 1);
    }
    // Neither user signs in again: the old cookies must still be known, and each must lead to that
    // user's own marks.
    StandIn again(at("2026-12-16T10:30:00Z"), sessions, writes);
    EXPECT_EQ(unread(again, asha, "brand_saffron"), 1);
    EXPECT_EQ(unread(again, bilal, "brand_saffron"), 0);
}

TEST(StandInBehaviourTest, EveryCountOfWaitingSuggestionsIsTheSuggestionsThatWait)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    // The Ads strip's, Insights' and the Brain's two counts, and the rows its log lists as waiting.
    const auto counts = [&](const std::string &brand) {
        const std::string query = "?brand_id=" + brand;
        // This answer is counted row by row: each proposal adds 1 if its state is `pending_review`
        // and 0 otherwise.
        int pending = 0;
        for (const QJsonValue proposal :
             dataOf(standIn.get("/brain/recovery/operating" + query))[u"proposals"_s].toArray())
            pending += proposal[u"state"_s].toString() == u"pending_review"_s;
        // A count missing from its answer reads as -1, so it cannot match the zeros expected once
        // every suggestion is decided.
        return std::vector<int>{
            dataOf(standIn.get("/overview/ai-health" + query))[u"pendingActions"_s].toInt(-1),
            pending,
            dataOf(standIn.get("/brain/ledger/crosscheck" + query))[u"suggestions"_s][u"waiting"_s].toInt(-1),
            dataOf(standIn.get("/brain/ledger/decisions" + query))[u"counts"_s][u"what"_s][u"waiting"_s].toInt(-1),
            dataOf(standIn.get("/brain/ledger/decisions" + query + "&what=waiting"))[u"total"_s].toInt(-1),
        };
    };
    // Five equal numbers, one for each place that shows the count; if one place disagrees, the
    // whole comparison fails and prints all five.
    EXPECT_EQ(counts("brand_saffron"), std::vector<int>(5, 1));
    EXPECT_EQ(counts("brand_northwind"), std::vector<int>(5, 2));

    const QJsonObject reject{
        {u"decision"_s, u"rejected"_s}, {u"note"_s, u"Not this month"_s}, {u"expected_version"_s, 1}};
    ASSERT_EQ(standIn.post("/brain/recovery/proposals/prp_31208_2/review?brand_id=brand_northwind", reject).first, 200);
    // One of the two suggestions was rejected, so all five places must drop from 2 to 1 together.
    EXPECT_EQ(counts("brand_northwind"), std::vector<int>(5, 1));
    ASSERT_EQ(standIn.post("/brain/recovery/proposals/prp_20417_1/review?brand_id=brand_saffron", reject).first, 200);
    EXPECT_EQ(counts("brand_saffron"), std::vector<int>(5, 0));
    // The rejection must also reach the log: the suggestion, found by its words, is now listed as
    // rejected.
    EXPECT_EQ(dataOf(standIn.get(
                  "/brain/ledger/decisions?brand_id=brand_saffron&q=fresh%20product%20photos"))[u"rows"_s][0][u"what"_s]
                  .toString(),
              u"rejected"_s);
}

TEST(StandInBehaviourTest, TheDecisionLogAnswersOnlyTheCallsThatMatch)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    struct Case
    {
        std::string query;
        QStringList rows;
        int total; // -1: the whole log's count
    };
    // Rows come back in the log's own order whatever the filter. Search ignores case and outer
    // spaces, so "%20KURTAS%20" finds three rows, and several filters must all match. `total`
    // counts every match and not just the page: with `limit=2` two rows come back out of 6.
    const Case cases[] = {
        {"",
         {u"dec_30418"_s, u"dec_30419"_s, u"dec_30402"_s, u"dec_30377"_s, u"dec_30351"_s, u"dec_30312"_s,
          u"dec_30288"_s, u"dec_30251"_s, u"dec_30207"_s},
         -1},
        {"&q=dupattas", {u"dec_30402"_s, u"dec_30251"_s}, 2},
        {"&q=%20KURTAS%20", {u"dec_30418"_s, u"dec_30312"_s, u"dec_30207"_s}, 3},
        {"&q=no%20orders", {u"dec_30377"_s}, 1},
        {"&q=nothing%20of%20the%20sort", {}, 0},
        {"&what=ignored", {u"dec_30288"_s, u"dec_30251"_s}, 2},
        {"&what=waiting", {u"dec_30419"_s}, 1},
        {"&action=pause", {u"dec_30377"_s, u"dec_30251"_s}, 2},
        {"&action=hold", {}, 0},
        {"&action=changes&what=carried_out&q=festive", {u"dec_30418"_s, u"dec_30207"_s}, 2},
        {"&what=carried_out&offset=0&limit=2", {u"dec_30418"_s, u"dec_30402"_s}, 6},
    };
    for (const Case &c : cases) {
        const QJsonObject page = dataOf(standIn.get("/brain/ledger/decisions?brand_id=brand_saffron" + c.query));
        QStringList ids;
        for (const QJsonValue row : page[u"rows"_s].toArray())
            ids.append(row[u"id"_s].toString());
        // The ids are compared as a list, so a wrong order fails as a wrong row does.
        EXPECT_EQ(ids, c.rows) << c.query;
        if (c.total >= 0) {
            EXPECT_EQ(page[u"total"_s].toInt(-1), c.total) << c.query;
        } else {
            // With no filter nine rows come back and the total must be larger, so the answer is
            // one page of a longer log.
            EXPECT_GT(page[u"total"_s].toInt(), c.rows.size());
        }
    }
    // A limit that is not a number is to be answered with 422.
    standIn.get("/brain/ledger/decisions?brand_id=brand_saffron&limit=many", 422);
}

TEST(StandInBehaviourTest, TheRatesHoldEveryCurrencyTheMenusOffer)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    const ExchangeTable table = ExchangeTable::decode(bytes(standIn.get("/fx/rates")));
    // The first choices depend on the locale of the machine that runs the test; the full list is
    // added so that the check does not hang on it. A code in both lists is merely looked up twice.
    QStringList offered = DisplayCurrencyChoices::quick(DisplayCurrencyChoices::localeCurrency());
    offered += DisplayCurrencyChoices::all();
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_GT(offered.size(), 100);
    for (const QString &code : offered)
        EXPECT_TRUE(table.factor(u"INR"_s, code)) << code.toStdString();
    // The fixture's own rates stand as written.
    EXPECT_EQ(table.rates.value(u"INR"_s), 83.47);
    EXPECT_EQ(table.rates.value(u"EGP"_s), 47.71);
}

TEST(StandInBehaviourTest, PastTimesStayPutThroughTheDayAndMoveOnWithIt)
{
    StandIn standIn(at("2026-12-16T09:30:00Z"));
    const std::string saffron = "?brand_id=brand_saffron";
    // Collects the times in a fixed order: changes, the latest report's start and end, the
    // history, then the alerts. The index used below relies on that order.
    const auto times = [&] {
        QStringList found;
        for (const QJsonValue entry : dataOf(standIn.get("/connect/changes" + saffron))[u"changes"_s].toArray())
            found.append(entry[u"at"_s].toString());
        const QJsonObject latest = dataOf(standIn.get("/brain/recovery/latest" + saffron));
        found << latest[u"started_at"_s].toString() << latest[u"completed_at"_s].toString();
        // A report with no completion time gives its start time instead, so each report adds one
        // entry.
        for (const QJsonValue report : standIn.get("/brain/recovery/history" + saffron)[u"data"_s].toArray())
            found.append(report[u"completed_at"_s].toString(report[u"started_at"_s].toString()));
        for (const QJsonValue alert : dataOf(standIn.get("/alerts" + saffron))[u"alerts"_s].toArray())
            found.append(alert[u"created_at"_s].toString());
        return found;
    };
    const QStringList morning = times();
    // Three changes, two times of the latest report, five past reports and three alerts make 13. A
    // shorter list stops the test here, before it is indexed.
    ASSERT_EQ(morning.size(), 3 + 2 + 5 + 3);
    // A time missing from an answer would have been collected as an empty string.
    EXPECT_FALSE(morning.contains(QString()));
    // Index 4 is the latest report's `completed_at`: 0 to 2 are the changes and 3 is its
    // `started_at`.
    EXPECT_EQ(morning[4], u"2026-12-15T19:00:00Z"_s) << "the latest report, 5 hours before the day began";

    // Times reckoned back from the current moment would move by three minutes here. They must hang
    // on the start of the day instead, and so stay equal until its last minute.
    standIn.clock = at("2026-12-16T09:33:00Z");
    EXPECT_EQ(times(), morning);
    standIn.clock = at("2026-12-16T23:59:00Z");
    EXPECT_EQ(times(), morning);

    // A new day moves them on by one, as it does the seeded days.
    standIn.clock = at("2026-12-17T00:01:00Z");
    // Five hours before midnight again, but now the midnight that begins the 17th, which gives
    // 19:00 on the 16th.
    EXPECT_EQ(dataOf(standIn.get("/brain/recovery/latest" + saffron))[u"completed_at"_s].toString(),
              u"2026-12-16T19:00:00Z"_s);
}
