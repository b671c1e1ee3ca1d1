/*
 * Handles campaign changes in two steps: preview() or undo() stores a proposed change as pending,
 * then apply() carries it out or cancel() drops it. Only apply() alters a campaign or adds to the
 * change log, which changes() shows. Pending and applied changes are kept by change id across
 * businesses, so the later calls need no business id. Where a method returns nothing, the fixture
 * answers instead.
 */
#include "StandInModelParts.h"

namespace kivo::test {

// Reads the fixture's log on first use and from then on returns the copy held by the business, so
// entries added by apply() are not lost to a fresh read. Without a fixture the log starts empty.
// The result is a reference into the business, and changing it changes the log.
QJsonArray &StandInModel::Impl::changeLog(Business &business, TimePoint now)
{
    if (!business.changeLog) {
        business.changeLog = fixture("connect/changes", business.id, now)
                                 .value_or(QJsonObject())
                                 .value(qs("data"))
                                 .toObject()
                                 .value(qs("changes"))
                                 .toArray();
    }
    return *business.changeLog;
}

std::optional<StandInModel::Reply> StandInModel::Impl::changes(const std::string &brandID, TimePoint now)
{
    Start s = start("connect/changes", brandID, now);
    if (!s.go)
        return s.otherwise;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    // Only the list is replaced; the other fields of the fixture's "data" go out as they are.
    data.insert(qs("changes"), changeLog(*s.business, now));
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::target(const std::string &brandID, const Query &query,
                                                              TimePoint now)
{
    // No fixture is needed here, as the answer is built from the campaign held in memory,
    // including changes already applied. A missing or unknown object_id leaves the answer to the
    // fixture.
    Business &b = business(brandID, now);
    const auto id = param(query, "object_id");
    if (!id)
        return std::nullopt;
    for (const Campaign &campaign : b.campaigns) {
        if (campaign.id != qs(*id))
            continue;
        // The status is in capitals here, as in the previews, while campaigns() writes it in small
        // letters.
        QJsonObject data{{qs("target_id"), campaign.id},
                         {qs("name"), campaign.name},
                         {qs("object_type"), qs("campaign")},
                         {qs("status"), campaign.active ? qs("ACTIVE") : qs("PAUSED")},
                         {qs("currency"), b.currency}};
        // A campaign whose ad sets carry the budgets has none to change here.
        if (!campaign.budgetField.isEmpty()) {
            data.insert(qs("budget_field"), campaign.budgetField);
            data.insert(qs("budget"), campaign.budget);
        }
        return ok({{qs("data"), data}});
    }
    return std::nullopt;
}

// Builds the record of a change without touching the campaign: "before" is its current state and
// "after" is what the action and amount would make of it. The caller must check that the action
// fits and store the record as pending.
QJsonObject StandInModel::Impl::previewOf(Business &business, Campaign &campaign, const QString &action,
                                          std::optional<double> amount) const
{
    const auto state = [&campaign](bool active, double budget) {
        QJsonObject o{{qs("status"), active ? qs("ACTIVE") : qs("PAUSED")}};
        if (!campaign.budgetField.isEmpty()) {
            // The budget is written twice, under its own field name and as "amount", so that
            // apply() and undo() can read it without knowing which field the campaign uses.
            o.insert(campaign.budgetField, budget);
            o.insert(qs("amount"), budget);
        }
        return o;
    };
    // An action other than PAUSE or RESUME keeps the status, so a new budget on a paused campaign
    // leaves it paused.
    const bool activeAfter = action == qs("PAUSE") ? false : action == qs("RESUME") ? true : campaign.active;
    const double budgetAfter = amount.value_or(campaign.budget);
    QString account = business.name + qs(" Ads");
    // The id and content hash are random and new for each preview; the hash is not computed from
    // the content but is a token that apply() compares. The account number comes from the
    // business's seed and so stays the same, with at most twelve digits.
    return QJsonObject{
        {qs("id"), qs("chg_") + qs(randomHex(8))},
        {qs("action"), action},
        {qs("object_type"), qs("campaign")},
        {qs("target_id"), campaign.id},
        {qs("target_name"), campaign.name},
        {qs("currency"), business.currency},
        {qs("before"), state(campaign.active, campaign.budget)},
        {qs("after"), state(activeAfter, budgetAfter)},
        {qs("warning"),
         action == qs("PAUSE") ? qs("Pausing stops this campaign's delivery until it is resumed.") : QString()},
        {qs("status"), qs("pending_approval")},
        {qs("content_hash"), qs(randomHex(32))},
        {qs("account_id"), qs("act_") + QString::number(business.seed % 1000000000000ull)},
        {qs("account_name"), account},
    };
}

std::optional<StandInModel::Reply> StandInModel::Impl::preview(const QJsonObject &body, TimePoint now)
{
    const std::string brandID = body.value(qs("brand_id")).toString().toStdString();
    const QString objectID = body.value(qs("object_id")).toString();
    const QString action = body.value(qs("action")).toString();
    if (brandID.empty() || objectID.isEmpty())
        return std::nullopt;
    Business &b = business(brandID, now);
    const auto found =
        std::find_if(b.campaigns.begin(), b.campaigns.end(), [&](const Campaign &c) { return c.id == objectID; });
    if (found == b.campaigns.end())
        return refusal(404, "No such campaign");
    std::optional<double> amount;
    if (action == qs("BUDGET")) {
        // The default of -1 makes a missing or non-numeric amount fail the same test as zero or a
        // negative one.
        const double asked = body.value(qs("amount")).toDouble(-1);
        if (!(asked > 0))
            return refusal(422, "A budget change needs an amount above zero");
        if (found->budgetField.isEmpty())
            return refusal(409, "This campaign's ad sets carry its budget");
        amount = asked;
    } else if (action == qs("PAUSE") || action == qs("RESUME")) {
        // PAUSE needs a running campaign and RESUME a paused one. For PAUSE on a paused campaign
        // the test reads true != false, so it is refused.
        if ((action == qs("PAUSE")) != found->active)
            return refusal(409, action == qs("PAUSE") ? "This campaign is already paused"
                                                      : "This campaign is already running");
    } else {
        return refusal(422, "Unsupported action");
    }
    QJsonObject change = previewOf(b, *found, action, amount);
    // The empty last field says that this change undoes nothing, which later makes its log entry
    // one that can be undone.
    pending[change.value(qs("id")).toString()] = Pending{brandID, change, std::nullopt};
    return ok({{qs("data"), change}});
}

// Changes nothing yet: it prepares the opposite change as a new pending one that remembers the
// entry's id. The entry is marked undone only when that change goes through apply().
std::optional<StandInModel::Reply> StandInModel::Impl::undo(const QJsonObject &body, TimePoint now)
{
    const std::string brandID = body.value(qs("brand_id")).toString().toStdString();
    const QString id = body.value(qs("id")).toString();
    if (brandID.empty() || id.isEmpty())
        return std::nullopt;
    Business &b = business(brandID, now);
    for (const QJsonValue value : changeLog(b, now)) {
        const QJsonObject entry = value.toObject();
        if (entry.value(qs("id")).toString() != id)
            continue;
        // An entry without "can_undo" is refused as well. Entries written for an undo carry it as
        // false, so an undo cannot itself be undone.
        if (!entry.value(qs("can_undo")).toBool() || entry.value(qs("undone")).toBool())
            return refusal(409, "This change can no longer be undone");
        const QString targetID = entry.value(qs("target_id")).toString();
        const auto campaign =
            std::find_if(b.campaigns.begin(), b.campaigns.end(), [&](const Campaign &c) { return c.id == targetID; });
        if (campaign == b.campaigns.end())
            return refusal(404, "No such campaign");
        const QString action = entry.value(qs("action")).toString();
        QJsonObject change;
        // A budget goes back to the entry's own "before" amount, whatever the budget is now:
        // undoing a change from 500 to 800 proposes 500 even if it has since become 900.
        if (action == qs("PAUSE"))
            change = previewOf(b, *campaign, qs("RESUME"), std::nullopt);
        else if (action == qs("RESUME"))
            change = previewOf(b, *campaign, qs("PAUSE"), std::nullopt);
        else if (action == qs("BUDGET"))
            change = previewOf(b, *campaign, qs("BUDGET"),
                               entry.value(qs("before")).toObject().value(qs("amount")).toDouble());
        else
            return refusal(422, "This change cannot be undone here");
        pending[change.value(qs("id")).toString()] = Pending{brandID, change, id};
        return ok({{qs("data"), change}});
    }
    return refusal(404, "No such change");
}

std::optional<StandInModel::Reply> StandInModel::Impl::apply(const QString &changeID, const QJsonObject &body,
                                                             TimePoint now)
{
    // Applied ids are checked first because they are no longer pending; otherwise a repeated call
    // would fall through to the fixture instead of getting this refusal.
    if (applied.count(changeID) > 0)
        return refusal(409, "This change was already applied");
    const auto found = pending.find(changeID);
    if (found == pending.end())
        return std::nullopt;
    QJsonObject change = found->second.change;
    // The caller must send back both the hash and the target of the preview. A refusal here leaves
    // the change pending, so a corrected call can still apply it.
    if (body.value(qs("content_hash")).toString() != change.value(qs("content_hash")).toString()
        || body.value(qs("confirmed_target_id")).toString() != change.value(qs("target_id")).toString())
        return refusal(409, "This change no longer matches its preview");
    Business &b = business(found->second.brandID, now);
    const QString targetID = change.value(qs("target_id")).toString();
    const auto campaign =
        std::find_if(b.campaigns.begin(), b.campaigns.end(), [&](const Campaign &c) { return c.id == targetID; });
    if (campaign == b.campaigns.end())
        return refusal(404, "No such campaign");
    const QJsonObject after = change.value(qs("after")).toObject();
    // "after" holds final values, not differences. A campaign without a budget field has no
    // "amount" there and keeps its budget.
    campaign->active = after.value(qs("status")).toString() == qs("ACTIVE");
    campaign->budget = after.value(qs("amount")).toDouble(campaign->budget);

    const QString action = change.value(qs("action")).toString();
    change.insert(qs("status"), qs("succeeded"));
    change.insert(qs("provider_outcome"), QJsonObject{{qs("code"), qs("ok")},
                                                      {qs("reason"), action == qs("PAUSE")    ? qs("Campaign paused")
                                                                     : action == qs("RESUME") ? qs("Campaign resumed")
                                                                                              : qs("Budget updated")}});
    QJsonArray &log = changeLog(b, now);
    if (found->second.undoes) {
        for (qsizetype i = 0; i < log.size(); ++i) {
            // Array elements are read out as copies, so the changed entry has to be put back with
            // replace().
            QJsonObject entry = log[i].toObject();
            if (entry.value(qs("id")).toString() == *found->second.undoes) {
                entry.insert(qs("undone"), true);
                entry.insert(qs("can_undo"), false);
                log.replace(i, entry);
            }
        }
    }
    // The log entry is the applied change without the hash and the provider's outcome; the outcome
    // goes back to the caller only.
    QJsonObject entry = change;
    entry.remove(qs("content_hash"));
    entry.remove(qs("provider_outcome"));
    entry.insert(qs("source"), qs("you"));
    entry.insert(qs("undone"), false);
    entry.insert(qs("can_undo"), !found->second.undoes.has_value());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    entry.insert(qs("at"), QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(Qt::ISODate));
    // New entries go to the front, so applied changes stand newest first, ahead of the fixture's
    // own.
    log.prepend(entry);
    b.logWritten = true;
    applied.insert(changeID);
    // Must come after the last use of found, whose record says what the change undoes.
    pending.erase(found);
    return ok({{qs("data"), change}});
}

std::optional<StandInModel::Reply> StandInModel::Impl::cancel(const QString &changeID)
{
    if (applied.count(changeID) > 0)
        return refusal(409, "This change was already applied");
    const auto found = pending.find(changeID);
    // An id cancelled before is gone from the list, so a second cancel returns nothing and is left
    // to the fixture.
    if (found == pending.end())
        return std::nullopt;
    pending.erase(found);
    return ok({{qs("data"), QJsonObject{{qs("id"), changeID}, {qs("status"), qs("cancelled")}}}});
}

} // namespace kivo::test
