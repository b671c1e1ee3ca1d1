/*
 * Keeps what writes changed in a JSON file and brings it back on the next run. loadWrites() reads
 * the file and parks each business's part in `kept`, as a business is built later; restore() then
 * lays that part over the built business. saveWrites() goes the other way: it joins the parts
 * still parked with writesOf() for each built business and replaces the whole file. What
 * writesOf() puts out and restore() reads must stay in step, key by key.
 */
#include "StandInModelParts.h"

namespace kivo::test {

// The writes file: {"businesses": {id: writesOf(business)}, "pending": {change id:
// {"brand_id", "change", "undoes"}}, "applied": [change id]}. Only what writes changed is
// kept; everything else is made again from the fixtures and the seeded days.
void StandInModel::Impl::loadWrites()
{
    // Without a writes file the changes live in memory alone.
    if (writesFile.empty())
        return;
    // No file yet is the normal first run, so it passes without a message.
    const auto text = readFile(writesFile);
    if (!text)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*text), &error);
    // A failed parse leaves a null document, so this one test catches both broken JSON and JSON
    // whose top level is not an object.
    if (!document.isObject()) {
        // Set aside, not overwritten by the next write, so that it can still be looked at.
        const std::string aside = writesFile + ".unreadable";
        std::rename(writesFile.c_str(), aside.c_str());
        std::fprintf(stderr, "kivo-standin: cannot read %s (%s); moved it to %s and starting afresh\n",
                     writesFile.c_str(), error.errorString().toUtf8().constData(), aside.c_str());
        return;
    }
    const QJsonObject root = document.object();
    const QJsonObject saved = root.value(qs("businesses")).toObject();
    // Held as raw JSON, because restore() needs the business's campaigns to exist.
    for (auto it = saved.begin(); it != saved.end(); ++it)
        kept[it.key().toStdString()] = it.value().toObject();
    const QJsonObject previews = root.value(qs("pending")).toObject();
    for (auto it = previews.begin(); it != previews.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Pending one{o.value(qs("brand_id")).toString().toStdString(), o.value(qs("change")).toObject(), std::nullopt};
        if (o.value(qs("undoes")).isString())
            one.undoes = o.value(qs("undoes")).toString();
        // A preview that names no business could not be applied to anything and is dropped.
        if (!one.brandID.empty())
            pending[it.key()] = std::move(one);
    }
    for (const QJsonValue id : root.value(qs("applied")).toArray())
        applied.insert(id.toString());
}

void StandInModel::Impl::saveWrites()
{
    if (writesFile.empty())
        return;
    QJsonObject saved;
    // Businesses not built in this run go back just as they were loaded; without this loop the
    // first save would lose their changes.
    for (const auto &[id, writes] : kept)
        saved.insert(qs(id), writes);
    for (const auto &[id, business] : businesses) {
        // Runs after the parked parts, so a built business's present state wins under the same id.
        // One without changes adds no entry.
        if (const QJsonObject writes = writesOf(business); !writes.isEmpty())
            saved.insert(qs(id), writes);
    }
    QJsonObject previews;
    for (const auto &[id, one] : pending) {
        QJsonObject o{{qs("brand_id"), qs(one.brandID)}, {qs("change"), one.change}};
        if (one.undoes)
            o.insert(qs("undoes"), *one.undoes);
        previews.insert(id, o);
    }
    QJsonArray done;
    for (const QString &id : applied)
        done.append(id);
    const QJsonObject root{{qs("businesses"), saved}, {qs("pending"), previews}, {qs("applied"), done}};
    if (!keepFile(writesFile, QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString()))
        std::fprintf(stderr, "kivo-standin: cannot keep writes in %s\n", writesFile.c_str());
}

// The business's differences from its fixtures and seeded days. Empty groups are left out, so an
// untouched business gives an empty object, which saveWrites() takes as nothing to keep.
QJsonObject StandInModel::Impl::writesOf(const Business &business)
{
    QJsonObject writes;
    QJsonObject read; // by user
    for (const auto &[user, ids] : business.readAlerts) {
        QJsonArray list;
        for (const QString &id : ids)
            list.append(id);
        if (!list.isEmpty())
            read.insert(qs(user), list);
    }
    if (!read.isEmpty())
        writes.insert(qs("alerts_read"), read);
    QJsonObject decisions;
    // The version travels as a JSON number through a double, which is exact up to 2^53; restore()
    // casts it back.
    for (const auto &[id, decision] : business.decisions)
        decisions.insert(id, QJsonObject{{qs("state"), decision.state},
                                         {qs("version"), double(decision.version)},
                                         {qs("note"), decision.note}});
    if (!decisions.isEmpty())
        writes.insert(qs("decisions"), decisions);
    QJsonObject campaigns;
    for (const Campaign &campaign : business.campaigns) {
        // Measured against the base values: a campaign paused and then resumed at its old budget
        // matches them again and drops out of the file.
        if (campaign.active != campaign.baseActive || campaign.budget != campaign.baseBudget)
            campaigns.insert(campaign.id,
                             QJsonObject{{qs("active"), campaign.active}, {qs("budget"), campaign.budget}});
    }
    if (!campaigns.isEmpty())
        writes.insert(qs("campaigns"), campaigns);
    // A change log that was merely read can be made again, so it is kept only once it holds the
    // owner's changes.
    if (business.logWritten && business.changeLog)
        writes.insert(qs("change_log"), *business.changeLog);
    return writes;
}

// Lays saved writes over a business whose campaigns are already built. Missing keys read as empty
// objects, so a partial file restores what it has.
void StandInModel::Impl::restore(Business &business, const QJsonObject &writes)
{
    // A file kept before marks were per user holds a list; whose marks they were is unknown.
    const QJsonObject read = writes.value(qs("alerts_read")).toObject();
    for (auto it = read.begin(); it != read.end(); ++it) {
        for (const QJsonValue id : it.value().toArray())
            business.readAlerts[it.key().toStdString()].insert(id.toString());
    }
    const QJsonObject decisions = writes.value(qs("decisions")).toObject();
    for (auto it = decisions.begin(); it != decisions.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        business.decisions[it.key()] = Proposal{
            o.value(qs("state")).toString(), qint64(o.value(qs("version")).toDouble()), o.value(qs("note")).toString()};
    }
    const QJsonObject campaigns = writes.value(qs("campaigns")).toObject();
    for (Campaign &campaign : business.campaigns) {
        // The loop goes over the business's campaigns, so a saved id that no longer exists among
        // them is ignored.
        const QJsonObject o = campaigns.value(campaign.id).toObject();
        if (o.isEmpty())
            continue;
        // The present value is the default, so a field that is missing or of the wrong type
        // changes nothing.
        campaign.active = o.value(qs("active")).toBool(campaign.active);
        campaign.budget = o.value(qs("budget")).toDouble(campaign.budget);
    }
    if (writes.value(qs("change_log")).isArray()) {
        business.changeLog = writes.value(qs("change_log")).toArray();
        // Marks the log as the owner's again, or the next save would leave it out.
        business.logWritten = true;
    }
}

} // namespace kivo::test
