#include "insights/InsightsDisplay.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "platform/Preferences.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace kivo {

namespace {

std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    return ViewJSON::string(object.value(key));
}

QString textOrEmpty(const QJsonObject &object, const QString &key)
{
    return text(object, key).value_or(QString());
}

QString sureWords(const QJsonValue &confidence)
{
    const auto c = ViewJSON::number(confidence);
    if (!c)
        return localizedText(QStringLiteral("Unrated"));
    const qint64 percent = *c < 0 ? 0 : qint64(std::floor(std::min(*c, 1.0) * 100 + 0.5));
    return localizedText(QStringLiteral("%@%% sure"), {QString::number(percent)});
}

QString draftState(const QJsonValue &state)
{
    if (state.isString() && state.toString() == u"draft_requires_review")
        return localizedText(QStringLiteral("Ready to review"));
    if (state.isString() && state.toString() == u"generating")
        return localizedText(QStringLiteral("Being written"));
    return localizedText(QStringLiteral("Couldn’t be written"));
}

const QString &everyDay()
{
    static const QString sentence = localizedText(QStringLiteral("A new report arrives every day."));
    return sentence;
}

} // namespace

QString InsightsDisplay::Proposal::rawValue(Review review)
{
    switch (review) {
    case Review::pendingReview: return QStringLiteral("pending_review");
    case Review::approved: return QStringLiteral("approved");
    case Review::rejected: return QStringLiteral("rejected");
    }
    return {};
}

std::optional<InsightsDisplay::Proposal::Review> InsightsDisplay::Proposal::review(const QString &raw)
{
    for (const Review review : {Review::pendingReview, Review::approved, Review::rejected}) {
        if (rawValue(review) == raw)
            return review;
    }
    return std::nullopt;
}

QString InsightsDisplay::Proposal::label(Review review)
{
    static const QString pending = localizedText(QStringLiteral("Needs your OK"));
    static const QString approved = localizedText(QStringLiteral("Approved"));
    static const QString rejected = localizedText(QStringLiteral("Rejected"));
    switch (review) {
    case Review::pendingReview: return pending;
    case Review::approved: return approved;
    case Review::rejected: return rejected;
    }
    return {};
}

QString InsightsDisplay::kindWords(const QString &kind)
{
    static const QHash<QString, QString> words = [] {
        QHash<QString, QString> table;
        table.insert(QStringLiteral("investigate"), localizedText(QStringLiteral("Look into")));
        table.insert(QStringLiteral("creative_test"), localizedText(QStringLiteral("Test new ads")));
        table.insert(QStringLiteral("budget_change"), localizedText(QStringLiteral("Change a budget")));
        table.insert(QStringLiteral("pause"), localizedText(QStringLiteral("Pause")));
        table.insert(QStringLiteral("offer_test"), localizedText(QStringLiteral("Test an offer")));
        table.insert(QStringLiteral("monitor"), localizedText(QStringLiteral("Keep watching")));
        return table;
    }();
    static const QString fallback = localizedText(QStringLiteral("Suggestion"));
    return words.value(kind, fallback);
}

const QStringList &InsightsDisplay::dayNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char *day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
            list.append(localizedText(QString::fromLatin1(day)));
        return list;
    }();
    return names;
}

const QString &InsightsDisplay::upgradeBody()
{
    static const QString sentence = localizedText(QStringLiteral(
        "Paid plans add an AI report that reads your store and ad numbers, explains what changed and why, "
        "and suggests what to try next. You approve every suggestion; nothing changes on its own."));
    return sentence;
}

const QString &InsightsDisplay::freeStaysFree()
{
    static const QString sentence =
        localizedText(QStringLiteral("Your free dashboard keeps working: Home, Ads, Sales and Connections stay free."));
    return sentence;
}

const QString &InsightsDisplay::reviewNote()
{
    static const QString sentence =
        localizedText(QStringLiteral("Approving records your decision. Kivo Ads doesn’t change your ads."));
    return sentence;
}

QString InsightsDisplay::reviewPrompt()
{
    return localizedText(QStringLiteral("Approve or reject each suggestion below.")) + u' ' + reviewNote();
}

QString InsightsDisplay::limitLine(const QString &limit)
{
    return localizedText(QStringLiteral("• %@"), {limit});
}

QString InsightsDisplay::evidenceLink()
{
    return localizedText(QStringLiteral("Evidence and ad drafts on")) + u' ' + Preferences::websiteURL().host();
}

QString InsightsDisplay::historyLink()
{
    return localizedText(QStringLiteral("Report history on")) + u' ' + Preferences::websiteURL().host();
}

QString InsightsDisplay::Finding::sureLine() const
{
    QStringList line{sure};
    if (alternative)
        line.append(localizedText(QStringLiteral("Could also be: %@"), {*alternative}));
    return line.join(QStringLiteral(" · "));
}

std::optional<QString> InsightsDisplay::Finding::checkLine() const
{
    if (!check)
        return std::nullopt;
    return localizedText(QStringLiteral("To check: %@"), {*check});
}

QString InsightsDisplay::Variant::briefLine() const
{
    return brief.isEmpty() ? QString() : localizedText(QStringLiteral("Picture: %@"), {brief});
}

std::optional<QString> InsightsDisplay::statusLine() const
{
    QStringList status;
    if (pendingCount >= 1) {
        const QString count = QString::number(pendingCount);
        status.append(pendingCount == 1 ? localizedText(QStringLiteral("%@ suggestion needs your OK."), {count})
                                        : localizedText(QStringLiteral("%@ suggestions need your OK."), {count}));
    }
    if (schedule)
        status.append(*schedule);
    if (status.isEmpty())
        return std::nullopt;
    return status.join(u' ');
}

const QList<std::pair<QString, QString>> &InsightsDisplay::example()
{
    static const QList<std::pair<QString, QString>> pairs = {
        {localizedText(QStringLiteral("What changed")),
         localizedText(QStringLiteral("Sales held up, but Meta’s cost per order rose 14% this week."))},
        {localizedText(QStringLiteral("Why it may be")),
         localizedText(
             QStringLiteral("Your retargeting ads reach the same people too often. Could also be the end of a sale."))},
        {localizedText(QStringLiteral("What to try")),
         localizedText(
             QStringLiteral("Test two new retargeting ads. You’ll know in 7 days if cost per order drops 10%."))},
    };
    return pairs;
}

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
    const auto summary = text(report, QStringLiteral("summary"));
    if (!summary)
        return std::nullopt;
    const QString cycleID = textOrEmpty(data, QStringLiteral("cycle_id"));

    Report result;
    result.summary = *summary;
    for (const QJsonObject &record : ViewJSON::records(report.value(u"diagnoses"))) {
        const auto explanation = text(record, QStringLiteral("explanation"));
        if (!explanation)
            continue;
        result.findings.append({*explanation, sureWords(record.value(u"confidence")),
                                text(record, QStringLiteral("alternative_explanation")),
                                text(record, QStringLiteral("verification_step"))});
    }
    for (const QJsonObject &record : ViewJSON::records(report.value(u"recommendations"))) {
        const auto instruction = text(record, QStringLiteral("instruction"));
        if (!instruction)
            continue;
        Suggestion suggestion;
        suggestion.kind = kindWords(textOrEmpty(record, QStringLiteral("kind")));
        suggestion.text = *instruction;
        suggestion.effect = text(record, QStringLiteral("expected_effect"));
        suggestion.measure = text(record, QStringLiteral("success_criterion"));
        suggestion.undo = text(record, QStringLiteral("rollback"));
        for (const Listed &listed : proposals) {
            if (listed.cycleID == cycleID && listed.instruction == suggestion.text) {
                suggestion.proposal = listed.proposal;
                break;
            }
        }
        result.suggestions.append(suggestion);
    }
    result.date = text(data, QStringLiteral("completed_at"));
    if (!result.date)
        result.date = text(data, QStringLiteral("started_at"));
    result.limits = ViewJSON::strings(report.value(u"limitations"));
    return result;
}

InsightsDisplay::Operating InsightsDisplay::parseOperating(const QJsonValue &operating)
{
    Operating result;
    const QJsonValue dataValue = ViewJSON::dataOf(operating);
    if (!dataValue.isObject())
        return result;
    const QJsonObject data = dataValue.toObject();

    for (const QJsonObject &record : ViewJSON::records(data.value(u"proposals"))) {
        const auto id = text(record, QStringLiteral("proposal_id"));
        const QJsonValue stateValue = record.value(u"state");
        const auto state = stateValue.isString() ? Proposal::review(stateValue.toString()) : std::nullopt;
        const QJsonValue payload = record.value(u"payload");
        const auto instruction =
            payload.isObject() ? text(payload.toObject(), QStringLiteral("instruction")) : std::nullopt;
        const auto versionNumber = ViewJSON::number(record.value(u"version"));
        const auto version = versionNumber ? exactInteger(std::trunc(*versionNumber)) : std::nullopt;
        if (!id || !state || !instruction || !version)
            continue;
        result.proposals.append(
            {Proposal{*id, *version, *state}, textOrEmpty(record, QStringLiteral("cycle_id")), *instruction});
    }

    for (const QJsonObject &record : ViewJSON::records(data.value(u"drafts"))) {
        const auto id = text(record, QStringLiteral("draft_id"));
        if (!id)
            continue;
        Draft draft{*id, draftState(record.value(u"state")), {}};
        const QJsonValue resultValue = record.value(u"result");
        if (resultValue.isObject()) {
            for (const QJsonObject &variant : ViewJSON::records(resultValue.toObject().value(u"variants"))) {
                Variant entry{textOrEmpty(variant, QStringLiteral("headline")),
                              textOrEmpty(variant, QStringLiteral("primary_text")),
                              textOrEmpty(variant, QStringLiteral("visual_brief"))};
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
    if (!id.isString())
        return false;
    return id.toString() == u"free_v1";
}

std::optional<QString> InsightsDisplay::scheduleText(const QJsonValue &readiness)
{
    const QJsonValue dataValue = ViewJSON::dataOf(readiness);
    if (!dataValue.isObject())
        return std::nullopt;
    const QJsonValue scheduleValue = dataValue.toObject().value(u"report_schedule");
    if (!scheduleValue.isObject())
        return std::nullopt;
    const QJsonObject schedule = scheduleValue.toObject();
    if (!ViewJSON::isTrue(schedule.value(u"allowed")))
        return std::nullopt;

    QList<int> days;
    for (const QJsonValue &element : schedule.value(u"weekdays_utc").toArray()) {
        const auto day = ViewJSON::number(element);
        if (day && *day >= 0 && *day <= 6 && std::trunc(*day) == *day)
            days.append(int(*day));
    }
    const QJsonValue cadence = schedule.value(u"cadence");
    if ((cadence.isString() && cadence.toString() == u"daily") || days.isEmpty() || days.size() == 7)
        return everyDay();

    QStringList names;
    for (const int day : days)
        names.append(dayNames().at(day));
    QString dayText = names.takeLast();
    if (!names.isEmpty())
        dayText = localizedText(QStringLiteral("%@ and %@"), {names.join(QStringLiteral(", ")), dayText});
    return localizedText(QStringLiteral("A new report arrives every %@."), {dayText});
}

std::optional<QString> InsightsDisplay::blockerLine(const QString &code)
{
    static const QRegularExpression attention(
        QStringLiteral("^(shopify|meta)_(missing|stale|error|disconnected|revoked|expired)"));
    static const QRegularExpression setup(
        QStringLiteral("api_key|provider|codex|diagnostics_disabled|business_not_provisioned"));
    static const QRegularExpression usedUp(QStringLiteral("limit_reached|budget|quota|billing_owner"));
    if (attention.match(code).hasMatch()) {
        const QString name = code.startsWith(u"shopify") ? QStringLiteral("Shopify") : QStringLiteral("Meta Ads");
        return localizedText(QStringLiteral("%@ needs attention before the next report. Check Connections."), {name});
    }
    if (setup.match(code).hasMatch())
        return localizedText(QStringLiteral(
            "Reports are paused while Kivo Ads finishes setup on our side. Nothing is needed from you."));
    if (usedUp.match(code).hasMatch())
        return localizedText(QStringLiteral("This month’s AI reports are used up. More arrive when the month resets."));
    return std::nullopt;
}

QStringList InsightsDisplay::ownerBlockers(const QJsonValue &readiness)
{
    const QJsonValue dataValue = ViewJSON::dataOf(readiness);
    if (!dataValue.isObject())
        return {};
    QStringList sentences;
    for (const QString &code : ViewJSON::strings(dataValue.toObject().value(u"blockers"))) {
        const auto sentence = blockerLine(code);
        if (sentence && !sentences.contains(*sentence))
            sentences.append(*sentence);
    }
    return sentences;
}

InsightsDisplay InsightsDisplay::make(const QJsonValue &entitlement, const QJsonValue &readiness,
                                      const QJsonValue &latest, const QJsonValue &operating)
{
    const std::optional<bool> free = isFreePlan(entitlement);
    const Operating answer = parseOperating(operating);

    InsightsDisplay view;
    view.schedule = scheduleText(readiness);
    view.blockers = ownerBlockers(readiness);
    view.canReview = answer.canReview;
    view.drafts = answer.drafts;
    for (const Listed &listed : answer.proposals) {
        if (listed.proposal.state == Proposal::Review::pendingReview)
            ++view.pendingCount;
    }

    view.report = parseReport(latest, answer.proposals);
    if (view.report) {
        view.state = State::report;
        view.title = localizedText(QStringLiteral("Latest report"));
        if (free == true)
            view.upgrade = Upgrade{};
        return view;
    }
    if (free == true) {
        view.state = State::upgrade;
        view.title = localizedText(QStringLiteral("A plain-English report on your ads"));
        view.body = upgradeBody();
        view.upgrade = Upgrade{};
        return view;
    }
    const QJsonValue data = ViewJSON::dataOf(latest);
    if (data.isObject()) {
        const QJsonValue status = data.toObject().value(u"status");
        const bool stopped = status.isString() && (status.toString() == u"failed" || status.toString() == u"blocked");
        const auto reason = ViewJSON::string(data.toObject().value(u"reason"));
        if (stopped && reason) {
            view.state = State::failed;
            view.title = localizedText(QStringLiteral("The last report couldn’t be finished"));
            view.body = blockerLine(*reason).value_or(
                localizedText(QStringLiteral("Kivo Ads tries again at the next scheduled time.")));
            return view;
        }
    }
    view.state = State::waiting;
    view.title = localizedText(QStringLiteral("Your first report is on its way"));
    view.body = view.schedule.value_or(
        localizedText(QStringLiteral("Reports start once your store and Meta Ads have finished importing.")));
    return view;
}

} // namespace kivo
