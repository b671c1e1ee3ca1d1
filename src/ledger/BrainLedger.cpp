/*
 * Decodes the service's JSON answers into the ledger's types. overview(), crossCheck() and page()
 * each unwrap the root, check the members they cannot do without, then fill a result through one
 * Reader. A missing required member ends the decoding with nothing, a missing optional one becomes
 * zero, empty or unset, and a list record without its key texts is left out. The Reader's flag is
 * shared by all reads of an answer, so it has to be tested after the last of them. source(),
 * measured() and side() decode one part on its own.
 */
#include "ledger/BrainLedger.h"

#include "kit/ViewJSON.h"

#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo::BrainLedger {

namespace {

// The answers' reading rules. A whole number is a finite JSON number rounded half away
// from zero; one that does not fit 64 bits marks the whole answer rejected, wherever it
// stands, so the decoder checks `rejected` once at the end.
struct Reader
{
    // Set but never cleared, so a Reader must serve one answer only; each decoder makes its own.
    bool rejected = false;

    // Returns nothing in two different cases: a value that is no number leaves the flag alone,
    // while a number too large for 64 bits sets it. 2.5 becomes 3 and -2.5 becomes -3; 1e19
    // rejects the answer.
    std::optional<qint64> optionalWhole(const QJsonValue &value)
    {
        const auto number = ViewJSON::number(value);
        if (!number)
            return std::nullopt;
        const auto whole = exactInteger(std::round(*number));
        if (!whole)
            rejected = true;
        return whole;
    }

    // A missing count reads as 0, but one that is too large still sets the flag, so the 0 returned
    // for it never reaches a caller that tests the flag.
    qint64 whole(const QJsonValue &value) { return optionalWhole(value).value_or(0); }

    // Fractions and texts have no 64-bit limit to break, so these two need no access to the flag.
    static std::optional<double> real(const QJsonValue &value) { return ViewJSON::number(value); }
    static std::optional<QString> text(const QJsonValue &value) { return ViewJSON::string(value); }

    Source source(const QJsonValue &value)
    {
        if (!value.isObject())
            return {};
        const auto object = value.toObject();
        return {whole(object.value(u"calls")), text(object.value(u"first_day")), text(object.value(u"last_day"))};
    }

    // The counts fall back to 0, but the three daily figures stay optional, so a figure that was
    // not sent can be told from a real 0.
    Measured measured(const QJsonValue &value)
    {
        if (!value.isObject())
            return {};
        const auto object = value.toObject();
        return {whole(object.value(u"count")), whole(object.value(u"measured")), real(object.value(u"before_per_day")),
                real(object.value(u"after_per_day")), real(object.value(u"change_per_day"))};
    }
};

// The answer's root: the "data" member when there is one, and an object.
std::optional<QJsonObject> rootOf(const QJsonValue &answer)
{
    const QJsonValue root = ViewJSON::dataOf(answer);
    if (!root.isObject())
        return std::nullopt;
    return root.toObject();
}

// The "range" object's "from" and "to", both required.
std::optional<std::pair<QString, QString>> rangeOf(const QJsonObject &root)
{
    const QJsonValue range = root.value(u"range");
    if (!range.isObject())
        return std::nullopt;
    // Both texts are passed on as received; they are not parsed as dates here.
    auto from = ViewJSON::string(range.toObject().value(u"from"));
    auto to = ViewJSON::string(range.toObject().value(u"to"));
    if (!from || !to)
        return std::nullopt;
    return std::pair{*from, *to};
}

} // namespace

Source source(const QJsonValue &value)
{
    Reader reader;
    return reader.source(value);
}

std::optional<Loaded<Overview>> overview(const QJsonValue &answer)
{
    const auto root = rootOf(answer);
    if (!root)
        return std::nullopt;
    const QJsonValue available = root->value(u"available");
    // A proper boolean is required: without one the answer cannot be read and nothing is returned,
    // while false is a valid answer that goes on to give its reason.
    if (!ViewJSON::isBool(available))
        return std::nullopt;
    if (!ViewJSON::isTrue(available)) {
        const QJsonValue reason = root->value(u"reason");
        // Only this exact code means there are no calls yet; another reason, or none, reads as not
        // ready.
        const bool noCalls = reason.isString() && reason.toString() == u"no_calls_yet";
        return Loaded<Overview>::unavailable(noCalls ? Unavailable::noCallsYet : Unavailable::notReady);
    }

    Reader reader;
    const auto calls = reader.optionalWhole(root->value(u"calls"));
    const auto graded = reader.optionalWhole(root->value(u"graded"));
    const auto right = reader.optionalWhole(root->value(u"right"));
    const auto wrong = reader.optionalWhole(root->value(u"wrong"));
    // These four are the least an overview needs. A count sent as 0 passes, as it is present; a
    // missing or oversized one ends the decoding here.
    if (!calls || !graded || !right || !wrong)
        return std::nullopt;

    Overview result;
    result.calls = *calls;
    result.graded = *graded;
    result.right = *right;
    result.wrong = *wrong;
    const QJsonValue sources = root->value(u"sources");
    for (const QJsonObject &record : ViewJSON::records(root->value(u"weeks"))) {
        const auto weekStart = Reader::text(record.value(u"week_start"));
        // Skipped before its numbers are read, so a count in such a week cannot reject the answer.
        // The weeks that remain keep the answer's order, which recentWeeks() relies on.
        if (!weekStart)
            continue;
        // The percentage stays unset when missing, which lets weekShare() show a dash instead of
        // 0%.
        result.weeks.append({*weekStart, reader.whole(record.value(u"graded")), reader.whole(record.value(u"right")),
                             reader.whole(record.value(u"wrong")), reader.optionalWhole(record.value(u"right_pct"))});
    }
    for (const QJsonObject &record : ViewJSON::records(root->value(u"lessons"))) {
        const auto action = Reader::text(record.value(u"action"));
        if (!action)
            continue;
        Lesson lesson;
        lesson.action = *action;
        lesson.decisions = reader.whole(record.value(u"decisions"));
        lesson.right = reader.whole(record.value(u"right"));
        lesson.wrong = reader.whole(record.value(u"wrong"));
        // Both amounts stay optional here, and lessonMoney() leaves out one that is missing or not
        // above 0.
        lesson.saved = Reader::real(record.value(u"rs_saved"));
        lesson.blunders = Reader::real(record.value(u"rs_blunders"));
        lesson.rightPct = reader.optionalWhole(record.value(u"right_pct"));
        lesson.estimate = ViewJSON::isTrue(record.value(u"estimate"));
        result.lessons.append(lesson);
    }
    result.changes = reader.whole(root->value(u"changes"));
    result.rightPct = reader.optionalWhole(root->value(u"right_pct"));
    // Unlike a lesson's amounts, the totals fall back to 0, because tiles() formats both of them
    // whether or not they were sent.
    result.saved = Reader::real(root->value(u"rs_saved")).value_or(0);
    result.missed = Reader::real(root->value(u"rs_missed")).value_or(0);
    result.lastDay = Reader::text(root->value(u"last_day"));
    const QJsonValue range = root->value(u"range");
    if (range.isObject())
        result.firstCall = Reader::text(range.toObject().value(u"first_call"));
    // Without a sources object an empty one takes its place, so both lookups find nothing and give
    // default sources.
    const QJsonObject sourceObject = sources.isObject() ? sources.toObject() : QJsonObject();
    result.test = reader.source(sourceObject.value(u"test"));
    result.replay = reader.source(sourceObject.value(u"replay"));
    // Has to stay below the last whole number read; a count read after this test could be too
    // large without the answer being rejected.
    if (reader.rejected)
        return std::nullopt;
    return Loaded<Overview>::available(std::move(result));
}

Measured measured(const QJsonValue &value)
{
    Reader reader;
    return reader.measured(value);
}

// An answer marked unavailable and one that cannot be read both give nothing, where overview()
// tells the two apart.
std::optional<CrossCheck> crossCheck(const QJsonValue &answer)
{
    const auto root = rootOf(answer);
    if (!root || !ViewJSON::isTrue(root->value(u"available")))
        return std::nullopt;
    const auto range = rangeOf(*root);
    const QJsonValue autopilot = root->value(u"autopilot");
    const QJsonValue suggestionsValue = root->value(u"suggestions");
    if (!range || !autopilot.isObject() || !suggestionsValue.isObject())
        return std::nullopt;
    const QJsonValue followedValue = autopilot.toObject().value(u"followed");
    const QJsonValue ignoredValue = autopilot.toObject().value(u"ignored");
    // Both groups must be present as objects but may be empty; their counts then read as 0 and
    // their percentages stay unset.
    if (!followedValue.isObject() || !ignoredValue.isObject())
        return std::nullopt;
    const QJsonObject followed = followedValue.toObject();
    const QJsonObject ignored = ignoredValue.toObject();
    const QJsonObject suggestions = suggestionsValue.toObject();

    Reader reader;
    CrossCheck result;
    result.from = range->first;
    result.to = range->second;
    result.followedCalls = reader.whole(followed.value(u"calls"));
    result.followedGraded = reader.whole(followed.value(u"graded"));
    result.followedRightPct = reader.optionalWhole(followed.value(u"right_pct"));
    // The followed object holds its call counts and its measured figures side by side, so the same
    // object is read again as a Measured.
    result.followed = reader.measured(followedValue);
    result.ignoredCalls = reader.whole(ignored.value(u"calls"));
    result.ignoredGraded = reader.whole(ignored.value(u"graded"));
    result.ignoredRightPct = reader.optionalWhole(ignored.value(u"right_pct"));
    result.costOfIgnoring = Reader::real(ignored.value(u"cost_of_ignoring")).value_or(0);
    result.savedByIgnoring = Reader::real(ignored.value(u"saved_by_ignoring")).value_or(0);
    result.testModeCalls = reader.whole(autopilot.toObject().value(u"test_mode_calls"));
    result.replayCalls = reader.whole(autopilot.toObject().value(u"replay_calls"));
    // Each of these three may be missing, and then gives a default Measured rather than failing
    // the answer.
    result.carriedOut = reader.measured(suggestions.value(u"carried_out"));
    result.rejected = reader.measured(suggestions.value(u"rejected"));
    result.expired = reader.measured(suggestions.value(u"expired"));
    result.waiting = reader.whole(suggestions.value(u"waiting"));
    result.failed = reader.whole(suggestions.value(u"failed"));
    if (reader.rejected)
        return std::nullopt;
    return result;
}

// An object without a numeric profit still gives a Side, with the profit unset; only a value that
// is no object gives none. A row can so tell a side without a figure from no side at all.
std::optional<Side> side(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return Side{ViewJSON::number(value.toObject().value(u"profit_per_day"))};
}

std::optional<Page> page(const QJsonValue &answer)
{
    const auto root = rootOf(answer);
    if (!root || !ViewJSON::isTrue(root->value(u"available")))
        return std::nullopt;
    const auto range = rangeOf(*root);
    Reader reader;
    const auto total = reader.optionalWhole(root->value(u"total"));
    // A page needs its dates and its total, but not its rows: without any it decodes as an empty
    // page.
    if (!range || !total)
        return std::nullopt;

    Page result;
    result.from = range->first;
    result.to = range->second;
    result.total = *total;
    const QJsonValue counts = root->value(u"counts");
    // The counts are optional. Without them whatCounts stays empty, and countedWhatOptions() then
    // shows 0 for its codes.
    const QJsonValue what = counts.isObject() ? counts.toObject().value(u"what") : QJsonValue();
    if (what.isObject()) {
        const QJsonObject members = what.toObject();
        for (auto member = members.begin(); member != members.end(); ++member) {
            // Codes are kept as received, known or not. An entry that is no number is left out,
            // while an oversized one rejects the page.
            if (const auto count = reader.optionalWhole(member.value()))
                result.whatCounts.insert(member.key(), *count);
        }
    }
    for (const QJsonObject &record : ViewJSON::records(root->value(u"rows"))) {
        const auto id = Reader::text(record.value(u"id"));
        const auto kind = Reader::text(record.value(u"kind"));
        const auto day = Reader::text(record.value(u"day"));
        const auto action = Reader::text(record.value(u"action"));
        const auto whatDone = Reader::text(record.value(u"what"));
        // A row lacking one of these five texts is dropped, and the total stays as the service
        // sent it.
        if (!id || !kind || !day || !action || !whatDone)
            continue;
        Row row;
        row.id = *id;
        row.kind = *kind;
        row.day = *day;
        row.action = *action;
        row.what = *whatDone;
        const QJsonValue grade = record.value(u"grade");
        if (grade.isObject()) {
            const QJsonObject object = grade.toObject();
            // A grade without a verdict counts as no grade, so gradeColor() gives the row its
            // neutral colour.
            if (const auto verdict = Reader::text(object.value(u"verdict")))
                row.grade = Grade{*verdict, Reader::real(object.value(u"rs_impact")),
                                  ViewJSON::isTrue(object.value(u"estimate"))};
        }
        const QJsonValue meta = record.value(u"meta");
        if (meta.isObject()) {
            const QJsonObject object = meta.toObject();
            // Filled by position, so the order here must follow the members of MetaSeen. An empty
            // object still gives a value, with counts of 0 and no score, which differs from a row
            // without meta.
            row.meta = MetaSeen{reader.whole(object.value(u"adsets")),
                                reader.whole(object.value(u"learning")),
                                reader.whole(object.value(u"success")),
                                reader.whole(object.value(u"fail")),
                                Reader::text(object.value(u"last_edit")),
                                ViewJSON::isTrue(object.value(u"budget_sharing")),
                                reader.optionalWhole(object.value(u"opportunity_score"))};
        }
        // Source and campaign name fall back to an empty text, while reason, rule and how stay
        // unset when they are missing.
        row.source = Reader::text(record.value(u"source")).value_or(QString());
        row.campaignID = ViewJSON::idString(record.value(u"campaign_id"));
        row.campaignName = Reader::text(record.value(u"campaign_name")).value_or(QString());
        row.reason = Reader::text(record.value(u"reason"));
        row.rule = Reader::text(record.value(u"rule"));
        row.budgetFrom = Reader::real(record.value(u"budget_from"));
        row.budgetTo = Reader::real(record.value(u"budget_to"));
        row.how = Reader::text(record.value(u"how"));
        row.before = side(record.value(u"before"));
        row.after = side(record.value(u"after"));
        result.rows.append(row);
    }
    // One oversized number in a row that was read rejects the whole page, not just that row.
    if (reader.rejected)
        return std::nullopt;
    return result;
}

} // namespace kivo::BrainLedger
