/*
 * Lists a business's alerts with one user's read marks laid over the fixture, and records new
 * marks. Both methods load the alerts afresh and share only the set of read ids kept per business
 * and user, so the fixture's own flags are never rewritten.
 */
#include "StandInModelParts.h"

namespace kivo::test {

std::optional<StandInModel::Reply> StandInModel::Impl::alerts(const std::string &brandID, const std::string &user,
                                                              TimePoint now)
{
    Start s = start("alerts", brandID, now);
    if (!s.go)
        return s.otherwise;
    const std::set<QString> &read = s.business->readAlerts[user];
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray list;
    int unread = 0;
    for (const QJsonValue value : data.value(qs("alerts")).toArray()) {
        QJsonObject alert = value.toObject();
        if (read.count(alert.value(qs("alert_id")).toString()) > 0)
            alert.insert(qs("read"), true);
        // Counted after the user's mark is laid over, so either source makes an alert read; one
        // without the flag counts as unread.
        if (!alert.value(qs("read")).toBool())
            ++unread;
        list.append(alert);
    }
    data.insert(qs("alerts"), list);
    data.insert(qs("unread"), unread);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

// Read or unread is each user's own: a team shares the business, not its read marks.
std::optional<StandInModel::Reply> StandInModel::Impl::markRead(const std::string &brandID, const std::string &user,
                                                                const QJsonObject &body, TimePoint now)
{
    const Start s = start("alerts", brandID, now);
    if (!s.go)
        return s.otherwise;
    std::set<QString> &read = s.business->readAlerts[user];
    const bool all = body.value(qs("all")).toBool();
    std::set<QString> asked;
    for (const QJsonValue id : body.value(qs("ids")).toArray())
        asked.insert(id.toString());
    int updated = 0;
    for (const QJsonValue value : s.answer.value(qs("data")).toObject().value(qs("alerts")).toArray()) {
        const QJsonObject alert = value.toObject();
        const QString id = alert.value(qs("alert_id")).toString();
        // The insert must stay last: it stores an id only if it was asked for and still unread,
        // and its result keeps repeats out of the count. Asking for "a1", "a1" and an unknown "zz"
        // gives 1 the first time and 0 the next.
        if ((all || asked.count(id) > 0) && !alert.value(qs("read")).toBool() && read.insert(id).second)
            ++updated;
    }
    return ok({{qs("data"), QJsonObject{{qs("updated"), updated}}}});
}

} // namespace kivo::test
