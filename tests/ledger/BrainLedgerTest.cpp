/*
 * Feeds JSON text to the three decoders, overview, crossCheck and page, and compares the structs
 * they return. Fixtures cover complete answers, and small answers assembled from the helpers below
 * vary one part at a time. The tests separate three outcomes for bad input: an optional part falls
 * back to its default, a list record is skipped alone, or the whole answer is rejected as nullopt.
 * A number outside 64 bits rejects the answer wherever it is actually read.
 */
#include "ledger/BrainLedger.h"

#include "LedgerFixtures.h"
#include "kit/ServiceText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::BrainLedger;
using kivo::test::json;
using kivo::test::ledgerFixture;

namespace {

// An available overview with the four required counts and one extra member.
QJsonValue overviewWith(const QByteArray &extra)
{
    // The extra text is pasted in as raw JSON members, without a leading comma. An empty one adds
    // no comma, which would make the JSON invalid.
    return json(R"({"data": {"available": true, "calls": 1, "graded": 1, "right": 1, "wrong": 0)"
                + (extra.isEmpty() ? QByteArray() : ", " + extra) + "}}");
}

// The smallest cross-check the decoder accepts: the nested objects must be there but may be empty.
// The spaces around the first date show that it is trimmed.
const char *const crossCheckBase = R"({"available": true, "range": {"from": " 2025-03-01 ", "to": "2025-03-09"},
    "autopilot": {"followed": {}, "ignored": {}}, "suggestions": {}})";

// Rows is raw JSON for the whole value, brackets included, so a caller decides what stands in the
// list.
QJsonValue pageWith(const QByteArray &rows, const QByteArray &extra = {})
{
    return json(R"({"available": true, "range": {"from": "2025-03-03", "to": "2025-03-09"}, "total": 3, "rows": )"
                + rows + (extra.isEmpty() ? QByteArray() : ", " + extra) + "}");
}

// Left without its closing brace on purpose: callers append further members and close the object
// themselves.
const char *const fullRow = R"({"id": "r1", "kind": "autopilot", "day": "2025-03-04", "action": "cut", "what": "kept")";

} // namespace

// ---- Overview answer -------------------------------------------------------------

TEST(BrainLedgerTest, OverviewFixtureDecodes)
{
    // Two layers have to be checked: whether the answer could be read at all, and whether it holds
    // figures or only a reason for having none.
    const auto loaded = overview(json(ledgerFixture(u"overview.json"_s)));
    ASSERT_TRUE(loaded && loaded->value());
    const Overview &figures = *loaded->value();
    EXPECT_EQ(figures.calls, 1500);
    EXPECT_EQ(figures.changes, 400);
    EXPECT_EQ(figures.rightPct, 61);
    EXPECT_DOUBLE_EQ(figures.saved, 184250.5);
    EXPECT_EQ(figures.firstCall, u"2024-06-01"_s);
    EXPECT_EQ(figures.test, (Source{310, u"2025-01-20"_s, u"2025-03-09"_s}));
    EXPECT_EQ(figures.weeks.size(), 9);
    // A week with nothing graded keeps its place in the list and has no percentage, which is not
    // the same as 0%.
    EXPECT_EQ(figures.weeks[3], (Week{u"2025-01-27"_s, 0, 0, 0, std::nullopt}));
    ASSERT_EQ(figures.lessons.size(), 4);
    // In order: action, decisions, right, wrong, saved, blunders, right percentage and estimate.
    EXPECT_EQ(figures.lessons[0], (Lesson{u"scale"_s, 1234, 300, 120, 98000, 21000, 71, true}));
    EXPECT_EQ(figures.lessons[3].saved, std::nullopt);
}

TEST(BrainLedgerTest, OverviewUnavailableCases)
{
    using L = Loaded<Overview>;
    // A boolean false is a valid answer and gives a reason; only the exact text no_calls_yet is
    // recognised, and any other or missing reason means notReady. If the flag is missing or is not
    // a boolean, as with 1 or "true", there is no result at all.
    const struct
    {
        QByteArray text;
        std::optional<L> result;
    } cases[] = {
        {R"({"data": {"available": false}})", L::unavailable(Unavailable::notReady)},
        {R"({"data": {"available": false, "reason": "no_calls_yet"}})", L::unavailable(Unavailable::noCallsYet)},
        {R"({"data": {"available": false, "reason": " no_calls_yet"}})", L::unavailable(Unavailable::notReady)},
        {R"({"data": {"available": false, "reason": "NO_CALLS_YET"}})", L::unavailable(Unavailable::notReady)},
        // Nothing else of an unavailable answer is read.
        {R"({"available": false, "calls": "many", "weeks": 5, "right_pct": 1e300})",
         L::unavailable(Unavailable::notReady)},
        {R"({"data": {"available": 1}})", std::nullopt},
        {R"({"data": {"available": "true"}})", std::nullopt},
        {R"({"data": {"available": null}})", std::nullopt},
        {R"({"data": {"calls": 1}})", std::nullopt},
        {R"({"data": null})", std::nullopt},
        {R"([{"available": false}])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(overview(json(c.text)), c.result) << c.text.toStdString();
}

TEST(BrainLedgerTest, OverviewWithoutEnvelopeDecodesTheSame)
{
    const QByteArray bare = R"({"available": true, "calls": 3, "graded": 2, "right": 1, "wrong": 1})";
    // The data envelope is optional. The check after this one makes sure that the two sides are
    // not equal merely because both failed.
    EXPECT_EQ(overview(json(bare)), overview(json("{\"data\": " + bare + "}")));
    ASSERT_TRUE(overview(json(bare)));
}

TEST(BrainLedgerTest, OverviewRequiresItsFourCountsAndDefaultsTheRest)
{
    // The count of wrong calls is left out here; a required count has no default, so the whole
    // answer is refused.
    EXPECT_EQ(overview(json(R"({"available": true, "calls": 1, "graded": 1, "right": 1})")), std::nullopt);
    const auto loaded = overview(overviewWith({}));
    ASSERT_TRUE(loaded && loaded->value());
    const Overview &figures = *loaded->value();
    EXPECT_EQ(figures.changes, 0);
    EXPECT_EQ(figures.saved, 0);
    EXPECT_EQ(figures.missed, 0);
    EXPECT_EQ(figures.test, Source{});
    EXPECT_EQ(figures.replay, Source{});
    EXPECT_TRUE(figures.weeks.isEmpty());
    EXPECT_TRUE(figures.lessons.isEmpty());
    EXPECT_EQ(figures.firstCall, std::nullopt);
}

TEST(BrainLedgerTest, OverviewWholeNumbersRoundOrRejectTheAnswer)
{
    // Halves round away from zero, so 12.5 gives 13 and -2.5 gives -3. Booleans and quoted digits
    // are not numbers, and 1e19 lies beyond the 64-bit maximum of about 9.22e18; for a required
    // count each of these rejects the answer.
    const struct
    {
        QByteArray calls;
        std::optional<qint64> result;
    } cases[] = {
        {"12.5", 13},           {"-0.5", -1},
        {"2.4999", 2},          {"-2.5", -3},
        {"true", std::nullopt}, {"\"12\"", std::nullopt},
        {"1e19", std::nullopt}, {"-1e19", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto loaded =
            overview(json(R"({"available": true, "graded": 1, "right": 1, "wrong": 0, "calls": )" + c.calls + "}"));
        // Stops the test on a mismatch, so that the value below is read only from an answer that
        // exists.
        ASSERT_EQ(loaded.has_value(), c.result.has_value()) << c.calls.toStdString();
        if (c.result) {
            EXPECT_EQ(loaded->value()->calls, *c.result);
        }
    }
    // An optional or defaulted number out of range rejects the answer too, wherever it stands.
    EXPECT_EQ(overview(overviewWith(R"("right_pct": 1e19)")), std::nullopt);
    // This week has its start text and is therefore kept, so its number is read and rejects
    // everything.
    EXPECT_EQ(overview(overviewWith(R"("weeks": [{"week_start": "2025-03-03", "graded": 1e19}])")), std::nullopt);
    EXPECT_EQ(overview(overviewWith(R"("sources": {"replay": {"calls": 1e19}})")), std::nullopt);
    // ... but not in a record that is skipped before its numbers are read.
    EXPECT_TRUE(overview(overviewWith(R"("weeks": [{"graded": 1e19}])")));
}

TEST(BrainLedgerTest, OverviewListsSkipRecordsWithoutTheirText)
{
    // The number 5, the week without a start and the lesson with a blank action are dropped while
    // their neighbours stay. The start that is kept loses its surrounding space, and an estimate
    // that is not a boolean reads as false.
    const auto loaded = overview(overviewWith(
        R"("weeks": [5, {"right": 1}, {"week_start": "  2025-03-03 \n", "right": 2}],
           "lessons": [{"action": "   ", "decisions": 4}, {"action": "scale", "estimate": "yes"}])"));
    ASSERT_TRUE(loaded && loaded->value());
    EXPECT_EQ(loaded->value()->weeks, (QList<Week>{{u"2025-03-03"_s, 0, 2, 0, std::nullopt}}));
    EXPECT_EQ(loaded->value()->lessons, (QList<Lesson>{{u"scale"_s}}));
}

TEST(BrainLedgerTest, OverviewRangeAndSources)
{
    // A range of the wrong type counts as missing; it does not reject the overview.
    EXPECT_EQ(overview(overviewWith(R"("range": "2024-06-01")"))->value()->firstCall, std::nullopt);
    EXPECT_EQ(overview(overviewWith(R"("range": {"first_call": "2024-06-01"})"))->value()->firstCall, u"2024-06-01"_s);
    const auto loaded = overview(overviewWith(R"("sources": {"test": {"calls": 4, "first_day": "2025-01-20"}})"));
    // A source may be partly filled: the missing last day stays empty, and the source left out
    // entirely equals a default one.
    EXPECT_EQ(loaded->value()->test, (Source{4, u"2025-01-20"_s, std::nullopt}));
    EXPECT_EQ(loaded->value()->replay, Source{});
}

// ---- Cross-check answer ----------------------------------------------------------

TEST(BrainLedgerTest, CrossCheckFixtureDecodes)
{
    const auto check = crossCheck(json(ledgerFixture(u"crosscheck.json"_s)));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->followedCalls, 612);
    EXPECT_EQ(check->followedRightPct, 64);
    // In order: count, measured, before, after and change. The figures agree with each other:
    // -1200 + 1550.4 = 350.4.
    EXPECT_EQ(check->followed, (Measured{612, 3, -1200, 350.4, 1550.4}));
    EXPECT_DOUBLE_EQ(check->costOfIgnoring, 1234.56);
    EXPECT_EQ(check->testModeCalls, 1234);
    EXPECT_EQ(check->rejected, (Measured{2, 1, -300, -420, -120}));
    EXPECT_EQ(check->waiting, 3);
}

TEST(BrainLedgerTest, CrossCheckRejectsWhatItCannotShow)
{
    // Each text breaks one requirement: the available flag, a blank or missing end of the range, a
    // missing ignored or suggestions object, a number out of range, and an empty envelope. Unlike
    // an overview, an unavailable cross-check has no reason to show and is simply nullopt.
    const QByteArray cases[] = {
        R"({"available": false, "range": {"from": "a", "to": "b"}, "autopilot": {"followed": {}, "ignored": {}}, "suggestions": {}})",
        R"({"available": true, "range": {"from": "a", "to": "  "}, "autopilot": {"followed": {}, "ignored": {}}, "suggestions": {}})",
        R"({"available": true, "range": {"from": "a"}, "autopilot": {"followed": {}, "ignored": {}}, "suggestions": {}})",
        R"({"available": true, "range": {"from": "a", "to": "b"}, "autopilot": {"followed": {}}, "suggestions": {}})",
        R"({"available": true, "range": {"from": "a", "to": "b"}, "autopilot": {"followed": {}, "ignored": {}}})",
        R"({"available": true, "range": {"from": "a", "to": "b"}, "autopilot": {"followed": {}, "ignored": {}, "test_mode_calls": 1e19}, "suggestions": {}})",
        "{\"data\": null}",
    };
    for (const auto &text : cases)
        EXPECT_EQ(crossCheck(json(text)), std::nullopt) << text.toStdString();
}

TEST(BrainLedgerTest, CrossCheckDefaultsWhatIsMissing)
{
    const auto check = crossCheck(json(crossCheckBase));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->from, u"2025-03-01"_s);
    EXPECT_EQ(check->followedCalls, 0);
    EXPECT_EQ(check->followedRightPct, std::nullopt);
    EXPECT_EQ(check->followed, Measured{});

    // Starts from the accepted base and replaces two of its objects whole, so nothing of their
    // earlier contents remains.
    QJsonObject root = json(crossCheckBase).toObject();
    root[u"autopilot"_s] = json(R"({"followed": {"calls": 4, "graded": 3, "count": 3, "measured": 2},
        "ignored": {"cost_of_ignoring": 1234.56}, "replay_calls": true})");
    root[u"suggestions"_s] = json(R"({"carried_out": 5, "waiting": 2.5})");
    const auto filled = crossCheck(root);
    ASSERT_TRUE(filled);
    // The number of calls and the measured count are read from separate members of the same
    // object, here 4 and 3.
    EXPECT_EQ(filled->followedCalls, 4);
    EXPECT_EQ(filled->followed.count, 3);
    EXPECT_EQ(filled->followed.measured, 2);
    EXPECT_DOUBLE_EQ(filled->costOfIgnoring, 1234.56);
    // A boolean in place of a defaulted number gives the default, where a required count would
    // have rejected the answer.
    EXPECT_EQ(filled->replayCalls, 0);
    // The number 5 stands where an object is expected and is treated as missing. Waiting is a
    // plain number, so its 2.5 rounds to 3.
    EXPECT_EQ(filled->carriedOut, Measured{});
    EXPECT_EQ(filled->waiting, 3);
}

// ---- Decision page answer --------------------------------------------------------

TEST(BrainLedgerTest, PageFixtureDecodes)
{
    const auto decoded = page(json(ledgerFixture(u"decisions.json"_s)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->total, 40);
    EXPECT_EQ(decoded->whatCounts.value(u"kept"_s), 18);
    ASSERT_EQ(decoded->rows.size(), 4);
    const Row &first = decoded->rows[0];
    EXPECT_EQ(first.campaignID, u"120330"_s);
    EXPECT_EQ(first.budgetFrom, 1000);
    EXPECT_EQ(first.how, u"meta"_s);
    EXPECT_EQ(first.meta, (MetaSeen{3, 2, 0, 1, u"2025-02-28T12:00:00Z"_s, true, 72}));
    EXPECT_EQ(decoded->rows[1].grade, (Grade{u"right"_s, 2400, true}));
    // A side whose first figure is 0 is kept apart from a row without that side, which would be
    // nullopt.
    EXPECT_EQ(decoded->rows[1].before, Side{0});
    EXPECT_EQ(decoded->rows[2].rule, u"HOLD_NEAR_BREAKEVEN"_s);
    EXPECT_EQ(decoded->rows[2].campaignName, u""_s);
}

TEST(BrainLedgerTest, PageRequiresRangeAndTotal)
{
    EXPECT_EQ(page(json(R"({"available": false, "range": {"from": "a", "to": "b"}, "total": 1})")), std::nullopt);
    EXPECT_EQ(page(json(R"({"available": true, "range": {"from": "a", "to": "b"}})")), std::nullopt);
    EXPECT_EQ(page(json(R"({"available": true, "range": {"from": "a"}, "total": 1})")), std::nullopt);
    EXPECT_EQ(page(json(R"({"available": true, "range": {"from": "a", "to": "b"}, "total": 12.5})"))->total, 13);
    // Rows that are not a list give an empty page, since only the range and the total are
    // required.
    const auto empty = page(json(R"({"available": true, "range": {"from": "a", "to": "b"}, "total": 0, "rows": {}})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.isEmpty());
    EXPECT_TRUE(empty->whatCounts.isEmpty());
}

TEST(BrainLedgerTest, PageCountsKeepOnlyNumbers)
{
    const auto decoded =
        page(pageWith("[]", R"("counts": {"what": {"kept": 3, "waiting": true, "failed": 1.5, " x": 1}})"));
    ASSERT_TRUE(decoded);
    // The count given as true is dropped, 1.5 rounds to 2, and the key keeps its leading space:
    // these names are not trimmed.
    EXPECT_EQ(decoded->whatCounts, (QMap<QString, qint64>{{u"kept"_s, 3}, {u"failed"_s, 2}, {u" x"_s, 1}}));
    EXPECT_EQ(page(pageWith("[]", R"("counts": {"what": {"kept": 1e19}})")), std::nullopt);
}

TEST(BrainLedgerTest, PageRowsSkipAloneWhenATextIsMissing)
{
    // The middle row has a blank outcome and is skipped before its meta is read, so the 1e19 in it
    // does no harm. The rows around it keep their order.
    const auto decoded = page(pageWith("[" + QByteArray(fullRow) + R"(, "id": "a"},
        {"id": "b", "kind": "autopilot", "day": "2025-03-04", "action": "cut", "what": "   ", "meta": {"fail": 1e19}},
        )" + fullRow + R"(, "id": "c"}])"));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->rows.size(), 2);
    EXPECT_EQ(decoded->rows[0].id, u"a"_s);
    EXPECT_EQ(decoded->rows[1].id, u"c"_s);
    // The same out-of-range number in a kept row rejects the page.
    EXPECT_EQ(page(pageWith("[" + QByteArray(fullRow) + R"(, "meta": {"opportunity_score": 1e19}}])")), std::nullopt);
}

TEST(BrainLedgerTest, PageRowOptionalParts)
{
    // Decodes a page of one row with the given members added. If that fails it records the text
    // and returns an empty row, so that the comparisons below never read a missing element.
    const auto rowOf = [](const QByteArray &members) {
        const auto decoded = page(pageWith("[" + QByteArray(fullRow) + ", " + members + "}]"));
        EXPECT_TRUE(decoded && decoded->rows.size() == 1) << members.toStdString();
        return decoded && !decoded->rows.isEmpty() ? decoded->rows[0] : Row{};
    };
    // A numeric ID becomes text, a textual one is taken with its spaces, and null gives an empty
    // string.
    EXPECT_EQ(rowOf(R"("campaign_id": 120330)").campaignID, u"120330"_s);
    EXPECT_EQ(rowOf(R"("campaign_id": " 42 ")").campaignID, u" 42 "_s);
    EXPECT_EQ(rowOf(R"("campaign_id": null)").campaignID, u""_s);
    // A grade needs its verdict; an impact alone does not make one.
    EXPECT_EQ(rowOf(R"("grade": {"rs_impact": 50})").grade, std::nullopt);
    EXPECT_EQ(rowOf(R"("grade": {"verdict": "right"})").grade, (Grade{u"right"_s, std::nullopt, false}));
    // An empty object still counts as present and gives a default side, while a value of another
    // type gives none. The same holds for meta below.
    EXPECT_EQ(rowOf(R"("before": {})").before, Side{});
    EXPECT_EQ(rowOf(R"("before": 5)").before, std::nullopt);
    EXPECT_EQ(rowOf(R"("meta": {})").meta, MetaSeen{});
    EXPECT_EQ(rowOf(R"("meta": null)").meta, std::nullopt);
    EXPECT_EQ(rowOf(R"("source": 5)").source, u""_s);
}

TEST(BrainLedgerTest, TextsOfMillionsOfCharactersAreBoundedAtDecoding)
{
    const QString huge(2'000'000, u'r');
    QJsonObject answer = json(ledgerFixture(u"decisions.json"_s)).toObject();
    // Qt's JSON objects and arrays are values, so these are copies. The changed row has to be put
    // back into the list, the list into data and data into the answer, or the decoder would see
    // the fixture unchanged.
    QJsonObject data = answer.value(u"data"_s).toObject();
    QJsonArray rows = data.value(u"rows"_s).toArray();
    QJsonObject row = rows.at(0).toObject();
    row.insert(u"reason"_s, huge);
    row.insert(u"campaign_name"_s, huge);
    rows.replace(0, row);
    data.insert(u"rows"_s, rows);
    answer.insert(u"data"_s, data);

    // The answer is written out and parsed again, so the long texts take the same way in as those
    // of the other tests.
    const auto decoded = page(json(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(decoded);
    ASSERT_FALSE(decoded->rows.isEmpty());
    // The reason is optional, so it has to be present before its length is read.
    ASSERT_TRUE(decoded->rows.first().reason);
    // Only an upper limit is checked, so the test does not depend on how a shortened text ends.
    EXPECT_LE(decoded->rows.first().reason->size(), ServiceText::bound);
    EXPECT_LE(decoded->rows.first().campaignName.size(), ServiceText::bound);
}
