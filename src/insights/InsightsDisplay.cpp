/*
 * Builds what the Insights section shows from four loosely typed answers. make() is the way in: it
 * reads the plan with isFreePlan() and the proposals and drafts with parseOperating(), then hands
 * the proposals to parseReport(), which ties them to the report's suggestions. The parsers skip a
 * record that lacks a needed field and go on with the rest, so one bad record doesn't cost the
 * whole answer. Small helpers turn states and values into translated words.
 */
#include "insights/InsightsDisplay.h"

#include "insights/ReportReadiness.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "platform/Preferences.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    return ViewJSON::string(object.value(key));
}

// For fields where a missing value and an empty one are treated alike; use text() where the
// difference matters.
QString textOrEmpty(const QJsonObject &object, const QString &key)
{
    return text(object, key).value_or(QString());
}

QString sureWords(const QJsonValue &confidence)
{
    const auto c = ViewJSON::number(confidence);
    if (!c)
        return localizedText(u"Unrated"_s);
    // Held to 0–100 and rounded to the nearest whole: 0.874 gives 87.4, plus 0.5 is 87.9, so 87. A
    // value of 1.7 counts as 1.0 and shows 100, and a negative one shows 0.
    const qint64 percent = *c < 0 ? 0 : qint64(std::floor(std::min(*c, 1.0) * 100 + 0.5));
    return localizedText(u"%@%% sure"_s, {QString::number(percent)});
}

QString draftState(const QJsonValue &state)
{
    if (state.isString() && state.toString() == u"draft_requires_review")
        return localizedText(u"Ready to review"_s);
    if (state.isString() && state.toString() == u"generating")
        return localizedText(u"Being written"_s);
    // A missing or unknown state lands here too, so a new backend state reads as a failure until
    // it gets a case above.
    return localizedText(u"Couldn’t be written"_s);
}

} // namespace

QString InsightsDisplay::Proposal::rawValue(Review review)
{
    switch (review) {
    case Review::pendingReview: return u"pending_review"_s;
    case Review::approved: return u"approved"_s;
    case Review::rejected: return u"rejected"_s;
    }
    // Not reached for the three named states. Without a default case, compilers can warn when a
    // state is added and not handled.
    return {};
}

std::optional<InsightsDisplay::Proposal::Review> InsightsDisplay::Proposal::review(const QString &raw)
{
    // Inverts rawValue() by trying each state, so the strings are written in one place. A new
    // state must join this list as well, or its text is never recognized.
    for (const Review review : {Review::pendingReview, Review::approved, Review::rejected}) {
        if (rawValue(review) == raw)
            return review;
    }
    return std::nullopt;
}

QString InsightsDisplay::Proposal::label(Review review)
{
    // Translated at the first call and kept, so a later change of language doesn't reach these
    // words during the run. The same goes for the other static texts here.
    static const QString pending = localizedText(u"Needs your OK"_s);
    static const QString approved = localizedText(u"Approved"_s);
    static const QString rejected = localizedText(u"Rejected"_s);
    switch (review) {
    case Review::pendingReview: return pending;
    case Review::approved: return approved;
    case Review::rejected: return rejected;
    }
    return {};
}

QString InsightsDisplay::kindWords(const QString &kind)
{
    // Built once by the lambda, then only read.
    static const QHash<QString, QString> words = [] {
        QHash<QString, QString> table;
        table.insert(u"investigate"_s, localizedText(u"Look into"_s));
        table.insert(u"creative_test"_s, localizedText(u"Test new ads"_s));
        table.insert(u"budget_change"_s, localizedText(u"Change a budget"_s));
        table.insert(u"pause"_s, localizedText(u"Pause"_s));
        table.insert(u"offer_test"_s, localizedText(u"Test an offer"_s));
        table.insert(u"monitor"_s, localizedText(u"Keep watching"_s));
        return table;
    }();
    static const QString fallback = localizedText(u"Suggestion"_s);
    // An unknown kind, or the empty one parseReport() passes when the field is missing, still gets
    // a usable heading.
    return words.value(kind, fallback);
}

const QString &InsightsDisplay::upgradeBody()
{
    static const QString sentence = localizedText(
        u"Paid plans add an AI report that reads your store and ad numbers, explains what changed and why, "
        "and suggests what to try next. You approve every suggestion; nothing changes on its own."_s);
    // Returning a reference is sound because the static string lives until the program ends.
    return sentence;
}

const QString &InsightsDisplay::freeStaysFree()
{
    static const QString sentence =
        localizedText(u"Your free dashboard keeps working: Home, Ads, Sales and Connections stay free."_s);
    return sentence;
}

const QString &InsightsDisplay::reviewNote()
{
    static const QString sentence =
        localizedText(u"Approving records your decision. Kivo Ads doesn’t change your ads."_s);
    return sentence;
}

QString InsightsDisplay::reviewPrompt()
{
    // The two sentences are translated apart and joined by a space, so the note reads the same
    // here as where it is shown alone.
    return localizedText(u"Approve or reject each suggestion below."_s) + u' ' + reviewNote();
}

QString InsightsDisplay::limitLine(const QString &limit)
{
    return localizedText(u"• %@"_s, {limit});
}

QString InsightsDisplay::evidenceLink()
{
    // Only the host goes into the words, without the scheme or path of the address.
    return localizedText(u"Evidence and ad drafts on"_s) + u' ' + Preferences::websiteURL().host();
}

QString InsightsDisplay::historyLink()
{
    return localizedText(u"Report history on"_s) + u' ' + Preferences::websiteURL().host();
}

QString InsightsDisplay::Finding::sureLine() const
{
    // With another reading this gives, for example, "80% sure · Could also be: a sale ended";
    // without one, just the first part.
    QStringList line{sure};
    if (alternative)
        line.append(localizedText(u"Could also be: %@"_s, {*alternative}));
    return line.join(u" · "_s);
}

std::optional<QString> InsightsDisplay::Finding::checkLine() const
{
    if (!check)
        return std::nullopt;
    return localizedText(u"To check: %@"_s, {*check});
}

QString InsightsDisplay::Variant::briefLine() const
{
    return brief.isEmpty() ? QString() : localizedText(u"Picture: %@"_s, {brief});
}

std::optional<QString> InsightsDisplay::statusLine() const
{
    QStringList status;
    // With two pending and a schedule, the line is "2 suggestions need your OK." followed by the
    // schedule. Zero pending adds nothing, so the schedule can stand alone.
    if (pendingCount >= 1) {
        const QString count = QString::number(pendingCount);
        status.append(pendingCount == 1 ? localizedText(u"%@ suggestion needs your OK."_s, {count})
                                        : localizedText(u"%@ suggestions need your OK."_s, {count}));
    }
    if (schedule)
        status.append(*schedule);
    if (status.isEmpty())
        return std::nullopt;
    return status.join(u' ');
}

const QList<std::pair<QString, QString>> &InsightsDisplay::example()
{
    // Fixed sample words for the panel; the figures don't come from the merchant's data.
    static const QList<std::pair<QString, QString>> pairs = {
        {localizedText(u"What changed"_s),
         localizedText(u"Sales held up, but Meta’s cost per order rose 14% this week."_s)},
        {localizedText(u"Why it may be"_s),
         localizedText(u"Your retargeting ads reach the same people too often. Could also be the end of a sale."_s)},
        {localizedText(u"What to try"_s),
         localizedText(u"Test two new retargeting ads. You’ll know in 7 days if cost per order drops 10%."_s)},
    };
    return pairs;
}

// Gives a report only when the answer holds a report object with a summary; make() takes nothing
// as "no report" and goes on to the other situations. The remaining fields are optional and leave
// gaps or shorter lists.
std::optional<InsightsDisplay::Report> InsightsDisplay::parseReport(const QJsonValue &latest,
                                                                    const QList<Listed> &proposals)
{
    const QJsonValue dataValue = ViewJSON::dataOf(latest);
    if (!dataValue.isObject())
        return std::nullopt;
    const QJsonObject data = dataValue.toObject();
    const QJsonValue reportValue = data.value(u"report");
    if (!reportValue.isObject())
        return std::nullopt;
    const QJsonObject report = reportValue.toObject();
    const auto summary = text(report, u"summary"_s);
    if (!summary)
        return std::nullopt;
    const QString cycleID = textOrEmpty(data, u"cycle_id"_s);

    Report result;
    result.summary = *summary;
    // A finding without an explanation has nothing to show and is skipped; one without a
    // confidence stays, as "Unrated".
    for (const QJsonObject &record : ViewJSON::records(report.value(u"diagnoses"))) {
        const auto explanation = text(record, u"explanation"_s);
        if (!explanation)
            continue;
        result.findings.append({*explanation, sureWords(record.value(u"confidence")),
                                text(record, u"alternative_explanation"_s), text(record, u"verification_step"_s)});
    }
    for (const QJsonObject &record : ViewJSON::records(report.value(u"recommendations"))) {
        const auto instruction = text(record, u"instruction"_s);
        if (!instruction)
            continue;
        Suggestion suggestion;
        suggestion.kind = kindWords(textOrEmpty(record, u"kind"_s));
        suggestion.text = *instruction;
        suggestion.effect = text(record, u"expected_effect"_s);
        suggestion.measure = text(record, u"success_criterion"_s);
        suggestion.undo = text(record, u"rollback"_s);
        for (const Listed &listed : proposals) {
            // The recommendation is matched to its proposal by report cycle and exact wording, so
            // the same sentence from an earlier cycle doesn't lend its decision to this one. The
            // first match in the answer's order wins, and a suggestion with no match keeps no
            // proposal.
            if (listed.cycleID == cycleID && listed.instruction == suggestion.text) {
                suggestion.proposal = listed.proposal;
                break;
            }
        }
        result.suggestions.append(suggestion);
    }
    // Left as the backend's text here; it is put into words later, once the time zone is known.
    // The start time stands in when no completion time is given.
    result.date = text(data, u"completed_at"_s);
    if (!result.date)
        result.date = text(data, u"started_at"_s);
    result.limits = ViewJSON::strings(report.value(u"limitations"));
    return result;
}

InsightsDisplay::Operating InsightsDisplay::parseOperating(const QJsonValue &operating)
{
    // The defaults are the result for a missing answer: no proposals, no drafts and no right to
    // review.
    Operating result;
    const QJsonValue dataValue = ViewJSON::dataOf(operating);
    if (!dataValue.isObject())
        return result;
    const QJsonObject data = dataValue.toObject();

    for (const QJsonObject &record : ViewJSON::records(data.value(u"proposals"))) {
        const auto id = text(record, u"proposal_id"_s);
        const QJsonValue stateValue = record.value(u"state");
        const auto state = stateValue.isString() ? Proposal::review(stateValue.toString()) : std::nullopt;
        const QJsonValue payload = record.value(u"payload");
        const auto instruction = payload.isObject() ? text(payload.toObject(), u"instruction"_s) : std::nullopt;
        const auto versionNumber = ViewJSON::number(record.value(u"version"));
        // The fraction is cut toward zero before the conversion, so 3.9 goes in as 3. No version
        // comes out when the number is missing or the conversion gives nothing.
        const auto version = versionNumber ? exactInteger(std::trunc(*versionNumber)) : std::nullopt;
        // All four are needed: the id and version name the proposal, the state drives the pending
        // count, and the instruction matches it to a suggestion. An unknown state therefore also
        // drops the proposal.
        if (!id || !state || !instruction || !version)
            continue;
        result.proposals.append({Proposal{*id, *version, *state}, textOrEmpty(record, u"cycle_id"_s), *instruction});
    }

    for (const QJsonObject &record : ViewJSON::records(data.value(u"drafts"))) {
        const auto id = text(record, u"draft_id"_s);
        if (!id)
            continue;
        // The draft is kept even without variants, so one still being written, or one that failed,
        // shows its state.
        Draft draft{*id, draftState(record.value(u"state")), {}};
        const QJsonValue resultValue = record.value(u"result");
        if (resultValue.isObject()) {
            for (const QJsonObject &variant : ViewJSON::records(resultValue.toObject().value(u"variants"))) {
                Variant entry{textOrEmpty(variant, u"headline"_s), textOrEmpty(variant, u"primary_text"_s),
                              textOrEmpty(variant, u"visual_brief"_s)};
                // A picture brief alone isn't enough to keep a variant; it needs a headline or a
                // text.
                if (entry.headline.isEmpty() && entry.text.isEmpty())
                    continue;
                draft.variants.append(entry);
            }
        }
        result.drafts.append(draft);
    }

    result.canReview = ViewJSON::isTrue(data.value(u"can_review"));
    return result;
}

// The run limit outranks the plan's name: 0 managed runs means free whatever the id, and 5 means
// paid even under "free_v1". The id decides only when no such number is there. Nothing means the
// plan is unknown, which callers must keep apart from false.
std::optional<bool> InsightsDisplay::isFreePlan(const QJsonValue &entitlement)
{
    const QJsonValue dataValue = ViewJSON::dataOf(entitlement);
    if (!dataValue.isObject())
        return std::nullopt;
    const QJsonObject data = dataValue.toObject();
    const QJsonValue limits = data.value(u"limits");
    if (limits.isObject()) {
        if (const auto runs = ViewJSON::number(limits.toObject().value(u"managed_runs")))
            return *runs <= 0;
    }
    const QJsonValue plan = data.value(u"plan");
    if (!plan.isObject())
        return std::nullopt;
    const QJsonValue id = plan.toObject().value(u"id");
    // A plan is present but can't be named, so it counts as not free rather than unknown.
    if (!id.isString())
        return false;
    return id.toString() == u"free_v1";
}

// Settles the situation in a fixed order: a readable report, then the free plan, then a stopped
// attempt, then waiting. The order matters: a free business with a report still sees it, with the
// upgrade offer beside it, and a free business without one is never told that a report is on its
// way.
InsightsDisplay InsightsDisplay::make(const QJsonValue &entitlement, const QJsonValue &readiness,
                                      const QJsonValue &latest, const QJsonValue &operating)
{
    const std::optional<bool> free = isFreePlan(entitlement);
    const Operating answer = parseOperating(operating);

    InsightsDisplay view;
    view.schedule = ReportReadiness::schedule(readiness);
    view.blockers = ReportReadiness::ownerBlockers(readiness);
    view.canReview = answer.canReview;
    view.drafts = answer.drafts;
    // Counts over the whole operating answer, including pending proposals that match no suggestion
    // in the latest report.
    for (const Listed &listed : answer.proposals) {
        if (listed.proposal.state == Proposal::Review::pendingReview)
            ++view.pendingCount;
    }

    // Needs the proposals parsed above, since each suggestion takes its decision state from them.
    view.report = parseReport(latest, answer.proposals);
    if (view.report) {
        view.state = State::report;
        view.title = localizedText(u"Latest report"_s);
        // Comparing the optional with true leaves out both a paid and an unknown plan, so a failed
        // plan read never shows the offer.
        if (free == true)
            view.upgrade = Upgrade{};
        return view;
    }
    if (free == true) {
        view.state = State::upgrade;
        view.title = localizedText(u"A plain-English report on your ads"_s);
        view.body = upgradeBody();
        view.upgrade = Upgrade{};
        return view;
    }
    const QJsonValue data = ViewJSON::dataOf(latest);
    if (data.isObject()) {
        const QJsonValue status = data.toObject().value(u"status");
        const bool stopped = status.isString() && (status.toString() == u"failed" || status.toString() == u"blocked");
        const auto reason = ViewJSON::string(data.toObject().value(u"reason"));
        // Without a reason the attempt isn't reported as failed, and the screen falls through to
        // waiting.
        if (stopped && reason) {
            view.state = State::failed;
            view.title = localizedText(u"The last report couldn’t be finished"_s);
            // A reason that has no line of its own gets the general promise of another try, so the
            // raw code isn't shown.
            view.body = ReportReadiness::blockerLine(*reason).value_or(
                localizedText(u"Kivo Ads tries again at the next scheduled time."_s));
            return view;
        }
    }
    view.state = State::waiting;
    view.title = localizedText(u"Your first report is on its way"_s);
    // The known schedule is the better answer to "when"; the general sentence fills in when there
    // is none. The schedule also stays in its own field, so statusLine() can repeat it.
    view.body =
        view.schedule.value_or(localizedText(u"Reports start once your store and Meta Ads have finished importing."_s));
    return view;
}

} // namespace kivo
