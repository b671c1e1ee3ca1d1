#include "StandInModelParts.h"

namespace kivo::test {

StandInModel::StandInModel(std::string fixturesDir, std::string writesFile) : d(std::make_unique<Impl>())
{
    d->root = std::move(fixturesDir);
    d->writesFile = std::move(writesFile);
    // Comes last, as both paths must be set by then. No lock is needed while no other thread can
    // know the object.
    d->loadWrites();
}

// Defined here because the unique_ptr can delete Impl only where its full definition is known.
StandInModel::~StandInModel() = default;

std::optional<StandInModel::Reply> StandInModel::read(const std::string &apiPath, const Query &query, TimePoint now,
                                                      const std::string &user)
{
    const std::string brandID = param(query, "brand_id").value_or("");
    std::lock_guard lock(d->mutex);
    // The rates belong to no brand, so this path must come before the check that turns away a read
    // without brand_id.
    if (apiPath == "/fx/rates")
        return d->rates(now);
    if (brandID.empty())
        return std::nullopt;
    if (apiPath == "/overview/metrics")
        return d->metrics(brandID, query, now);
    if (apiPath == "/overview/revenue-chart")
        return d->chart(brandID, query, now);
    if (apiPath == "/goals")
        return d->goals(brandID, now);
    if (apiPath == "/analytics/rto/pnl")
        return d->months(brandID, query, now);
    if (apiPath == "/analytics/rto")
        return d->returns(brandID, query, now);
    if (apiPath == "/campaigns")
        return d->campaigns(brandID, query, now);
    if (apiPath == "/facebook/overview")
        return d->metaOverview(brandID, query, now);
    if (apiPath == "/google/overview")
        return d->googleOverview(brandID, query, now);
    if (apiPath == "/overview/day-of-week")
        return d->weekdays(brandID, now);
    if (apiPath == "/alerts")
        return d->alerts(brandID, user, now);
    if (apiPath == "/brain/recovery/operating")
        return d->operating(brandID, now);
    if (apiPath == "/connect/changes")
        return d->changes(brandID, now);
    if (apiPath == "/connect/changes/target")
        return d->target(brandID, query, now);
    // Texts whose figures come from the days and the decisions: the reports, the
    // assistant's status and the ledger.
    static const std::regex cycle("^/brain/recovery/cycles/([A-Za-z0-9_-]{1,128})$");
    std::smatch match;
    if (std::regex_match(apiPath, match, cycle)) {
        // A text stored under the cycle's own id wins; other ids share the "_id_" text. The
        // pattern admits neither slash nor dot, so the id stays a single name within the path.
        // substr(1) drops the leading slash.
        if (const auto own = d->texts(apiPath.substr(1), brandID, now))
            return own;
        return d->texts("brain/recovery/cycles/_id_", brandID, now);
    }
    for (const char *path : {"/brain/recovery/latest", "/brain/recovery/history", "/overview/ai-health"}) {
        if (apiPath == path)
            return d->texts(apiPath.substr(1), brandID, now);
    }
    for (const char *path : {"/brain/ledger/overview", "/brain/ledger/crosscheck", "/brain/ledger/decisions"}) {
        if (apiPath == path)
            return d->ledger(apiPath.substr(1), brandID, query, now);
    }
    return std::nullopt;
}

std::optional<StandInModel::Reply> StandInModel::write(const std::string &apiPath, const Query &query,
                                                       const std::string &body, TimePoint now, const std::string &user)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    // A body that is not a JSON object gives an empty object here, so the methods below meet
    // missing fields and not a parse error.
    const QJsonObject object = document.object();
    const std::string brandID = param(query, "brand_id").value_or("");
    static const std::regex review("^/brain/recovery/proposals/([A-Za-z0-9_-]{1,128})/review$");
    static const std::regex changeStep("^/connect/changes/([A-Za-z0-9_-]{16,128})/(apply|cancel)$");
    std::smatch match;
    std::lock_guard lock(d->mutex);
    // Returns before the common ending below, so a chat message does not cause a save.
    if (apiPath == "/ai/chat" && !brandID.empty())
        return d->chat(brandID, object, now);
    // Marking alerts and reviewing a proposal need a brand_id, while the steps of a change do
    // without it here. If no branch matches, reply stays empty and the caller gets nullopt.
    std::optional<Reply> reply;
    if (apiPath == "/alerts/read" && !brandID.empty())
        reply = d->markRead(brandID, user, object, now);
    else if (std::regex_match(apiPath, match, review) && !brandID.empty())
        reply = d->review(brandID, qs(match[1].str()), object, now);
    else if (apiPath == "/connect/changes")
        reply = d->preview(object, now);
    else if (apiPath == "/connect/changes/undo")
        reply = d->undo(object, now);
    else if (std::regex_match(apiPath, match, changeStep))
        reply = match[2] == "apply" ? d->apply(qs(match[1].str()), object, now) : d->cancel(qs(match[1].str()));
    // Only a 2xx reply leads to a save; a refused write leaves the file alone. The lock is still
    // held, so no other call can alter the state between the change and its saving.
    if (reply && reply->status >= 200 && reply->status < 300)
        d->saveWrites();
    return reply;
}

StandInModel::Reply StandInModel::user(const std::string &email, TimePoint now)
{
    const QString address = qs(email);
    // Makes a display name from the part before the @: "test.user+one" splits into three words and
    // becomes "Test User One". If nothing but separators stands there, the whole address serves as
    // the name.
    QStringList words;
    for (const QString &word :
         address.section(QLatin1Char('@'), 0, 0).split(QRegularExpression(qs("[._+-]+")), Qt::SkipEmptyParts))
        words.append(word.left(1).toUpper() + word.mid(1));
    std::lock_guard lock(d->mutex);
    // Without the fixture the answer starts from an empty object and still gets the id, name and
    // email below.
    QJsonObject answer = d->fixture("auth/me", "", now).value_or(QJsonObject());
    QJsonObject data = answer.value(qs("data")).toObject();
    QJsonObject user = data.value(qs("user")).toObject();
    // The id is derived from the address alone, so the same email gets the same id in every run.
    // The remainder keeps it to at most eight hex digits.
    user.insert(qs("id"), qs("usr_") + QString::number(fnv1a(email) % 0xffffffffull, 16));
    user.insert(qs("name"), words.isEmpty() ? address : words.join(QLatin1Char(' ')));
    user.insert(qs("email"), address);
    // value() and toObject() hand out copies, so the changed user must go back into data, and data
    // into the answer.
    data.insert(qs("user"), user);
    answer.insert(qs("data"), data);
    return ok(answer);
}

std::string StandInModel::today(const std::string &brandID, TimePoint now)
{
    std::lock_guard lock(d->mutex);
    // The day is worked out for the brand's business and not from the clock alone, so two brands
    // may differ at the same moment.
    return isoText(d->today(d->business(brandID, now), now));
}

StandInModel::Totals StandInModel::totals(const std::string &brandID, const std::string &start, const std::string &end,
                                          TimePoint now)
{
    const auto first = isoDate(start);
    const auto last = isoDate(end);
    // A date that cannot be read gives an empty Totals and no error, so a mistyped range looks
    // like one without figures.
    if (!first || !last)
        return {};
    std::lock_guard lock(d->mutex);
    const Sum total = d->sum(d->business(brandID, now), *first, *last, now);
    return {total.sales, total.spend, total.profit, total.orders, total.returns, total.days};
}

void StandInModel::forgetWrites()
{
    std::lock_guard lock(d->mutex);
    d->businesses.clear();
    d->pending.clear();
    d->applied.clear();
    d->kept.clear();
    // Saving after the clearing replaces the file's content too; otherwise the next start would
    // load the old writes again.
    d->saveWrites();
}

} // namespace kivo::test
