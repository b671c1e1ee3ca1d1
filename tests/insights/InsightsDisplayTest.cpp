/*
 * Feeds hand-written server answers through the functions that turn JSON into the texts and states
 * of the insights view. The operating answer yields proposals and drafts, the report parser
 * attaches those proposals to its suggestions, and make combines plan, readiness, latest report
 * and operating answer into one view. Two long fixtures mix usable entries with spoiled ones, so
 * expected counts and positions refer to what is left after the spoiled ones are dropped. Adding
 * or moving an entry there can shift the results of several tests.
 */
#include "insights/InsightsDisplay.h"
#include "insights/ReportReadiness.h"

#include "kit/ViewJSON.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse becomes Undefined, the same as no answer at all, so a slip in a literal
// shows up as missing data and not as a parse error.
QJsonValue json(const char *text)
{
    return parseJSON(QByteArray(text), true).value_or(QJsonValue(QJsonValue::Undefined));
}

const QJsonValue none(QJsonValue::Undefined);

const QString shopify = u"Shopify needs attention before the next report. Check Connections."_s;
const QString meta = u"Meta Ads needs attention before the next report. Check Connections."_s;
const QString setup = u"Reports are paused while Kivo Ads finishes setup on our side. Nothing is needed from you."_s;
const QString usedUp = u"This month’s AI reports are used up. More arrive when the month resets."_s;

// Seven diagnoses go in and six come out, since the one with only a confidence has no explanation.
// Of five recommendations three are left: the numeric instruction and the blank one are dropped.
// Of the limitations only the first is text that is not blank.
const char *reportAnswer = R"({"data":{"cycle_id":"c1","completed_at":"2025-03-04T05:06:07Z","status":"failed",
  "reason":"meta_revoked","report":{"summary":"  Sales held. ",
  "diagnoses":[{"explanation":"Costs rose","confidence":0.734,"alternative_explanation":"Sale ended",
                "verification_step":"Compare weeks"},
               {"confidence":0.5},
               {"explanation":"Reach fell","confidence":"0.8"},
               {"explanation":"Top","confidence":1.7},
               {"explanation":"Bottom","confidence":-0.2},
               {"explanation":"Tiny","confidence":0.005},
               {"explanation":"Tinier","confidence":0.004}],
  "recommendations":[{"kind":" pause ","instruction":"  Pause ad A\n","rollback":"Turn it on"},
                     {"kind":"Pause","instruction":"Test B"},
                     {"instruction":7},{"instruction":"   "},
                     {"kind":"weird","instruction":"Watch C"}],
  "limitations":["No stock data"," ",3]}}})";

// Of six proposals p1, p2 and p3 are kept: p4 has its version as text, p5's version 1e30 is beyond
// the integer range, and p6 spells its state with capitals. Of four drafts the one without an id
// is dropped.
const char *operatingAnswer = R"({"data":{"can_review":true,"proposals":[
  {"proposal_id":"p1","state":"pending_review","version":4.9,"cycle_id":"c1","payload":{"instruction":"Pause ad A"}},
  {"proposal_id":"p2","state":"approved","version":1,"cycle_id":"c1","payload":{"instruction":"Pause ad A"}},
  {"proposal_id":"p3","state":"pending_review","version":1,"cycle_id":"other","payload":{"instruction":"Test B"}},
  {"proposal_id":"p4","state":"pending_review","version":"3","cycle_id":"c1","payload":{"instruction":"Watch C"}},
  {"proposal_id":"p5","state":"pending_review","version":1e30,"cycle_id":"c1","payload":{"instruction":"Watch C"}},
  {"proposal_id":"p6","state":"Pending_Review","version":1,"cycle_id":"c1","payload":{"instruction":"Watch C"}}],
  "drafts":[{"draft_id":"d1","state":"draft_requires_review","result":{"variants":[
      {"headline":"H","primary_text":"T","visual_brief":"B"},{"visual_brief":"only brief"},{"primary_text":"T2"}]}},
    {"draft_id":"d2","state":"generating"},{"state":"generating"},{"draft_id":"d3","state":7}]}})";

TEST(InsightsDisplayTest, ReportReadsFindingsSuggestionsAndProposals)
{
    const auto operating = InsightsDisplay::parseOperating(json(operatingAnswer));
    ASSERT_EQ(operating.proposals.size(), 3);
    EXPECT_EQ(operating.proposals[0].proposal,
              (InsightsDisplay::Proposal{u"p1"_s, 4, InsightsDisplay::Proposal::Review::pendingReview}));
    EXPECT_TRUE(operating.canReview);

    const auto report = InsightsDisplay::parseReport(json(reportAnswer), operating.proposals);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->summary, u"Sales held."_s);
    EXPECT_EQ(report->date, u"2025-03-04T05:06:07Z"_s);
    EXPECT_EQ(report->limits, QStringList{u"No stock data"_s});

    QStringList sure;
    for (const auto &finding : report->findings)
        sure.append(finding.sure);
    // A confidence is clamped to 0 to 1 and rounded to whole percent: 0.734 gives 73%, 1.7 gives
    // 100%, -0.2 gives 0%, 0.005 is 0.5% and goes up to 1%, 0.004 goes down to 0%. The text "0.8"
    // is not a number and reads as unrated.
    EXPECT_EQ(sure,
              (QStringList{u"73% sure"_s, u"Unrated"_s, u"100% sure"_s, u"0% sure"_s, u"1% sure"_s, u"0% sure"_s}));
    EXPECT_EQ(report->findings[0].alternative, u"Sale ended"_s);
    EXPECT_EQ(report->findings[0].check, u"Compare weeks"_s);
    EXPECT_EQ(report->findings[1].alternative, std::nullopt);

    ASSERT_EQ(report->suggestions.size(), 3);
    // Kinds are trimmed and then matched by exact case: " pause " is known, while "Pause" in the
    // next entry and "weird" fall back to Suggestion.
    EXPECT_EQ(report->suggestions[0].kind, u"Pause"_s);
    EXPECT_EQ(report->suggestions[0].text, u"Pause ad A"_s);
    EXPECT_EQ(report->suggestions[0].undo, u"Turn it on"_s);
    // The first listed proposal of the same cycle and instruction.
    EXPECT_EQ(report->suggestions[0].proposal->id, u"p1"_s);
    EXPECT_EQ(report->suggestions[1].kind, u"Suggestion"_s);
    EXPECT_EQ(report->suggestions[1].proposal, std::nullopt); // another cycle
    EXPECT_EQ(report->suggestions[2].kind, u"Suggestion"_s);
    EXPECT_EQ(report->suggestions[2].proposal, std::nullopt); // only unusable proposals
}

TEST(InsightsDisplayTest, MissingCycleIdsMatchOnInstructionAlone)
{
    const QList<InsightsDisplay::Listed> listed = {
        {{u"p"_s, 1, InsightsDisplay::Proposal::Review::approved}, QString(), u"Do it"_s}};
    // This answer has no data wrapper and no completed_at: the report is found at the top level,
    // and the date falls back to started_at, passed on as it stands without having to be a real
    // time.
    const auto report = InsightsDisplay::parseReport(
        json(R"({"report":{"summary":"S","recommendations":[{"instruction":"Do it"}]},"started_at":"x"})"), listed);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->suggestions[0].proposal->id, u"p"_s);
    EXPECT_EQ(report->date, u"x"_s);
}

TEST(InsightsDisplayTest, ReportNeedsASummary)
{
    // Findings alone make no report, nor does a blank summary, a report that is text, or an answer
    // that is no object; each gives nullopt.
    for (const char *answer :
         {R"({"data":{"report":{"diagnoses":[{"explanation":"x"}]}}})", R"({"data":{"report":{"summary":"   "}}})",
          R"({"data":{"report":"x"}})", R"([1])", "null"}) {
        EXPECT_EQ(InsightsDisplay::parseReport(json(answer), {}), std::nullopt) << answer;
    }
    EXPECT_EQ(InsightsDisplay::parseReport(json(R"({"data":{"report":{"summary":"S"}}})"), {})->date, std::nullopt);
}

TEST(InsightsDisplayTest, DraftsKeepOnlyVariantsWithWords)
{
    const auto operating = InsightsDisplay::parseOperating(json(operatingAnswer));
    ASSERT_EQ(operating.drafts.size(), 3);
    EXPECT_EQ(operating.drafts[0].state, u"Ready to review"_s);
    // A brief alone is no variant to show, so the second is dropped; a primary text alone is
    // enough, and the fields missing in the third become empty strings.
    EXPECT_EQ(operating.drafts[0].variants,
              (QList<InsightsDisplay::Variant>{{u"H"_s, u"T"_s, u"B"_s}, {QString(), u"T2"_s, QString()}}));
    EXPECT_EQ(operating.drafts[1].state, u"Being written"_s);
    EXPECT_TRUE(operating.drafts[1].variants.isEmpty());
    // A state that is no text, 7 here, still keeps the draft and reads as a failed one.
    EXPECT_EQ(operating.drafts[2].state, u"Couldn’t be written"_s);
}

TEST(InsightsDisplayTest, FreePlan)
{
    // A managed_runs limit decides when present: 0 is free even on pro, 3 is not free even on
    // free_v1. Otherwise the plan id has to equal free_v1 exactly. A plan without a usable id is
    // not free, but with neither plan nor limits the result is nullopt, which means unknown.
    const struct
    {
        const char *answer;
        std::optional<bool> free;
    } cases[] = {
        {R"({"data":{"limits":{"managed_runs":0},"plan":{"id":"pro"}}})", true},
        {R"({"data":{"limits":{"managed_runs":3},"plan":{"id":"free_v1"}}})", false},
        {R"({"data":{"plan":{"id":"free_v1"}}})", true},
        {R"({"data":{"plan":{"id":"Free_v1"}}})", false},
        {R"({"data":{"plan":{"id":" free_v1"}}})", false},
        {R"({"data":{"plan":{}}})", false},
        {R"({"data":{"plan":{"id":1}}})", false},
        {R"({"data":{}})", std::nullopt},
        {R"("free_v1")", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InsightsDisplay::isFreePlan(json(c.answer)), c.free) << c.answer;
    EXPECT_EQ(InsightsDisplay::isFreePlan(none), std::nullopt);
}

TEST(InsightsDisplayTest, ScheduleSentence)
{
    // Day numbers count from Sunday as 0 and are named in the order given, so 5,1 reads Friday and
    // Monday. Entries that are no whole number from 0 to 6 are ignored; when none is left the
    // sentence says every day, as it does for all seven days and for a daily cadence. Only the
    // boolean true in allowed gives a sentence.
    const struct
    {
        const char *schedule;
        std::optional<QString> sentence;
    } cases[] = {
        {R"({"allowed":true,"weekdays_utc":[1,4],"cadence":"weekly"})",
         u"A new report arrives every Monday and Thursday."_s},
        {R"({"allowed":true,"weekdays_utc":[3]})", u"A new report arrives every Wednesday."_s},
        {R"({"allowed":true,"weekdays_utc":[5,1]})", u"A new report arrives every Friday and Monday."_s},
        {R"({"allowed":true,"weekdays_utc":[1,3,5]})", u"A new report arrives every Monday, Wednesday and Friday."_s},
        {R"({"allowed":true,"weekdays_utc":[0,1,2,3,4,5,6]})", u"A new report arrives every day."_s},
        {R"({"allowed":true,"weekdays_utc":[]})", u"A new report arrives every day."_s},
        {R"({"allowed":true,"weekdays_utc":[1.5,7,-1,true,"2"]})", u"A new report arrives every day."_s},
        {R"({"allowed":true,"weekdays_utc":[2],"cadence":"daily"})", u"A new report arrives every day."_s},
        {R"({"allowed":1,"weekdays_utc":[2]})", std::nullopt},
        {R"({"weekdays_utc":[2]})", std::nullopt},
    };
    for (const auto &c : cases) {
        const QByteArray answer = QByteArray(R"({"data":{"report_schedule":)") + c.schedule + "}}";
        EXPECT_EQ(ReportReadiness::schedule(json(answer.constData())), c.sentence) << c.schedule;
    }
}

TEST(InsightsDisplayTest, StatusLineCountsPendingSuggestions)
{
    const QString schedule = u"A new report arrives every day."_s;
    const struct
    {
        int pending;
        std::optional<QString> schedule;
        std::optional<QString> line;
    } cases[] = {
        {1, std::nullopt, u"1 suggestion needs your OK."_s},
        {3, schedule, u"3 suggestions need your OK. A new report arrives every day."_s},
        {0, schedule, schedule},
        {0, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        InsightsDisplay view;
        view.pendingCount = c.pending;
        view.schedule = c.schedule;
        EXPECT_EQ(view.statusLine(), c.line) << c.pending;
    }
}

TEST(InsightsDisplayTest, FindingLinesLeaveOutWhatIsMissing)
{
    const InsightsDisplay::Finding bare{u"Costs rose"_s, u"73% sure"_s, std::nullopt, std::nullopt};
    EXPECT_EQ(bare.sureLine(), u"73% sure"_s);
    EXPECT_EQ(bare.checkLine(), std::nullopt);
    const InsightsDisplay::Finding full{u"Costs rose"_s, u"73% sure"_s, u"Sale ended"_s, u"Compare weeks"_s};
    EXPECT_EQ(full.sureLine(), u"73% sure · Could also be: Sale ended"_s);
    EXPECT_EQ(full.checkLine(), u"To check: Compare weeks"_s);
}

TEST(InsightsDisplayTest, BlockerSentences)
{
    // A letter in front or a capital makes a code unknown, which gives no sentence.
    EXPECT_EQ(ReportReadiness::blockerLine(u"xshopify_missing"_s), std::nullopt);
    EXPECT_EQ(ReportReadiness::blockerLine(u"Shopify_missing"_s), std::nullopt);
    EXPECT_EQ(ReportReadiness::blockerLine(u"openai_api_key"_s), setup);
    EXPECT_EQ(ReportReadiness::blockerLine(u"meta_revoked"_s), meta);
    const auto blockers = ReportReadiness::ownerBlockers(json(
        R"({"data":{"blockers":["shopify_missing","meta_expired","shopify_stale","openai_api_key","quota_exceeded","unknown_code"]}})"));
    // Six codes give four sentences in the order of first appearance: shopify_stale would repeat
    // the Shopify sentence, which is listed once, and unknown_code is skipped.
    EXPECT_EQ(blockers, (QStringList{shopify, meta, setup, usedUp}));
}

TEST(InsightsDisplayTest, StateChoice)
{
    const QJsonValue freePlan = json(R"({"data":{"plan":{"id":"free_v1"}}})");
    const QJsonValue paid = json(R"({"data":{"plan":{"id":"pro"}}})");
    const QJsonValue readiness =
        json(R"({"data":{"report_schedule":{"allowed":true,"weekdays_utc":[1,4]},"blockers":["meta_missing"]}})");
    const QJsonValue operating = json(operatingAnswer);

    auto view = InsightsDisplay::make(freePlan, readiness, json(reportAnswer), operating);
    EXPECT_EQ(view.state, InsightsDisplay::State::report); // a report wins over a failed status
    EXPECT_EQ(view.title, u"Latest report"_s);
    EXPECT_EQ(view.body, std::nullopt);
    // An Upgrade that is present but has default values differs from nullopt: the free plan adds
    // an offer beside the report here, while an unknown plan below adds none.
    EXPECT_EQ(view.upgrade, InsightsDisplay::Upgrade{});
    EXPECT_EQ(view.pendingCount, 2); // p1 and p3, whether or not the report refers to them

    EXPECT_EQ(InsightsDisplay::make(none, readiness, json(reportAnswer), operating).upgrade, std::nullopt);

    view = InsightsDisplay::make(freePlan, readiness, none, operating);
    EXPECT_EQ(view.state, InsightsDisplay::State::upgrade);
    EXPECT_EQ(view.body, InsightsDisplay::upgradeBody());
    EXPECT_EQ(view.schedule, u"A new report arrives every Monday and Thursday."_s);
    EXPECT_EQ(view.blockers, QStringList{meta});
    EXPECT_EQ(view.drafts.size(), 3);
    EXPECT_EQ(view.pendingCount, 2);
    EXPECT_EQ(view.report, std::nullopt);

    // Failed needs the status failed or blocked in lower case and a reason that is not blank;
    // otherwise the view waits and shows the schedule. A known reason such as meta_revoked gives
    // its blocker sentence, an unknown one the general line about the next scheduled time.
    const struct
    {
        const char *latest;
        InsightsDisplay::State state;
        std::optional<QString> body;
    } cases[] = {
        {R"({"data":{"status":"failed","reason":"meta_revoked"}})", InsightsDisplay::State::failed, meta},
        {R"({"data":{"status":"blocked","reason":"weird_thing"}})", InsightsDisplay::State::failed,
         u"Kivo Ads tries again at the next scheduled time."_s},
        {R"({"data":{"status":"Failed","reason":"meta_revoked"}})", InsightsDisplay::State::waiting,
         u"A new report arrives every Monday and Thursday."_s},
        {R"({"data":{"status":"failed"}})", InsightsDisplay::State::waiting,
         u"A new report arrives every Monday and Thursday."_s},
        {R"({"data":{"status":"failed","reason":"  "}})", InsightsDisplay::State::waiting,
         u"A new report arrives every Monday and Thursday."_s},
    };
    for (const auto &c : cases) {
        view = InsightsDisplay::make(paid, readiness, json(c.latest), none);
        EXPECT_EQ(view.state, c.state) << c.latest;
        EXPECT_EQ(view.body, c.body) << c.latest;
        EXPECT_EQ(view.upgrade, std::nullopt);
    }
    view = InsightsDisplay::make(none, none, none, none);
    EXPECT_EQ(view.title, u"Your first report is on its way"_s);
    // With no schedule known, the waiting body falls back to this general sentence.
    EXPECT_EQ(view.body, u"Reports start once your store and Meta Ads have finished importing."_s);
    EXPECT_FALSE(view.canReview);
}

} // namespace
