#include "StandInModelParts.h"

namespace kivo::test {

std::optional<StandInModel::Reply> StandInModel::Impl::operating(const std::string &brandID, TimePoint now)
{
    Start s = start("brain/recovery/operating", brandID, now);
    if (!s.go)
        return s.otherwise;
    const Business &b = *s.business;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray proposals;
    for (const QJsonValue value : data.value(qs("proposals")).toArray()) {
        QJsonObject proposal = value.toObject();
        if (const auto found = b.decisions.find(proposal.value(qs("proposal_id")).toString());
            found != b.decisions.end()) {
            proposal.insert(qs("state"), found->second.state);
            proposal.insert(qs("version"), double(found->second.version));
            if (!found->second.note.isEmpty())
                proposal.insert(qs("note"), found->second.note);
        }
        proposals.append(proposal);
    }
    data.insert(qs("proposals"), proposals);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::review(const std::string &brandID, const QString &proposalID,
                                                              const QJsonObject &body, TimePoint now)
{
    const Start s = start("brain/recovery/operating", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    std::optional<Proposal> current;
    for (const QJsonValue value : s.answer.value(qs("data")).toObject().value(qs("proposals")).toArray()) {
        const QJsonObject proposal = value.toObject();
        if (proposal.value(qs("proposal_id")).toString() == proposalID)
            current =
                Proposal{proposal.value(qs("state")).toString(), qint64(proposal.value(qs("version")).toDouble()), {}};
    }
    if (!current)
        return std::nullopt;
    if (const auto found = b.decisions.find(proposalID); found != b.decisions.end())
        current = found->second;
    const QString decision = body.value(qs("decision")).toString();
    if (decision != qs("approved") && decision != qs("rejected"))
        return refusal(422, "Decision must be approved or rejected");
    if (body.value(qs("note")).toString().trimmed().isEmpty())
        return refusal(422, "A note is required");
    if (qint64(body.value(qs("expected_version")).toDouble(-1)) != current->version
        || current->state != qs("pending_review"))
        return refusal(409, "This suggestion changed since it was read");
    b.decisions[proposalID] = Proposal{decision, current->version + 1, body.value(qs("note")).toString().trimmed()};
    return ok({{qs("data"), QJsonObject{{qs("status"), qs("recorded")}}}});
}

std::optional<StandInModel::Reply> StandInModel::Impl::chat(const std::string &brandID, const QJsonObject &body,
                                                            TimePoint now)
{
    Start s = start("ai/chat.post", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    QString question;
    for (const QJsonValue message : body.value(qs("messages")).toArray()) {
        if (message.toObject().value(qs("role")).toString() == qs("user"))
            question = message.toObject().value(qs("content")).toString();
    }
    const QDate current = today(b, now);
    const Sum week = sum(b, current.addDays(-7), current.addDays(-1), now);
    const Sum before = sum(b, current.addDays(-14), current.addDays(-8), now);
    const double roas = week.spend > 0 ? week.sales / week.spend : 0;
    QString reply = qs("Over the last 7 days %1 sold %2 in %3 orders on %4 of ad spend, a return of %5 on ads, ")
                        .arg(b.name, moneyText(week.sales, b.currency), QString::number(week.orders),
                             moneyText(week.spend, b.currency), QString::number(roas, 'f', 1));
    const double change = before.sales > 0 ? (week.sales - before.sales) / before.sales * 100 : 0;
    reply += change >= 0 ? qs("sales up %1% on the week before; profit came to %2.")
                         : qs("sales down %1% on the week before; profit came to %2.");
    reply = reply.arg(QString::number(std::fabs(change), 'f', 1), moneyText(week.profit, b.currency));
    if (!question.trimmed().isEmpty())
        reply = qs("You asked: “%1”. ").arg(question.trimmed().left(200)) + reply;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    data.insert(qs("reply"), reply);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

} // namespace kivo::test
