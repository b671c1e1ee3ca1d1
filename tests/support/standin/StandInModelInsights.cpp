#include "StandInModelParts.h"

namespace kivo::test {

// Returns the fixture's suggestions with any decision recorded by review() laid over them. The
// fixture supplies the starting state, and the decisions map holds what has changed since.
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
        // A suggestion nobody has decided keeps the fixture's state and version. The version goes
        // out as a double because JSON numbers are doubles in Qt.
        if (const auto found = b.decisions.find(proposal.value(qs("proposal_id")).toString());
            found != b.decisions.end()) {
            proposal.insert(qs("state"), found->second.state);
            proposal.insert(qs("version"), double(found->second.version));
            // An empty note is not written, so a note already in the fixture would stay.
            if (!found->second.note.isEmpty())
                proposal.insert(qs("note"), found->second.note);
        }
        proposals.append(proposal);
    }
    // Qt's JSON objects are values, so the changed copies must be put back from the inside out:
    // proposals into data, then data into the answer.
    data.insert(qs("proposals"), proposals);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

// Records a decision on one suggestion under optimistic locking: the caller names the version it
// read, and a mismatch is refused. Nothing is stored until all checks have passed. An ID that the
// fixture doesn't hold gives no reply at all rather than a refusal.
std::optional<StandInModel::Reply> StandInModel::Impl::review(const std::string &brandID, const QString &proposalID,
                                                              const QJsonObject &body, TimePoint now)
{
    // Reads the same fixture as operating(), so the version checked here is the one that a reader
    // was shown.
    const Start s = start("brain/recovery/operating", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    std::optional<Proposal> current;
    // Finds the suggestion's starting state and version. The loop doesn't stop at a match, so with
    // duplicate IDs the last one counts.
    for (const QJsonValue value : s.answer.value(qs("data")).toObject().value(qs("proposals")).toArray()) {
        const QJsonObject proposal = value.toObject();
        if (proposal.value(qs("proposal_id")).toString() == proposalID)
            current =
                Proposal{proposal.value(qs("state")).toString(), qint64(proposal.value(qs("version")).toDouble()), {}};
    }
    if (!current)
        return std::nullopt;
    // An earlier decision takes the place of the fixture's state and version. Without this a
    // suggestion could be decided again and again from its first version.
    if (const auto found = b.decisions.find(proposalID); found != b.decisions.end())
        current = found->second;
    const QString decision = body.value(qs("decision")).toString();
    if (decision != qs("approved") && decision != qs("rejected"))
        return refusal(422, "Decision must be approved or rejected");
    if (body.value(qs("note")).toString().trimmed().isEmpty())
        return refusal(422, "A note is required");
    // A missing or non-numeric expected_version reads as -1, which no version from zero up can
    // equal. Say version 3 is pending: an approval expecting 3 is stored as version 4. Sending it
    // again with 3 fails on the version, and sending it with 4 fails because the state is no
    // longer pending_review.
    if (qint64(body.value(qs("expected_version")).toDouble(-1)) != current->version
        || current->state != qs("pending_review"))
        return refusal(409, "This suggestion changed since it was read");
    b.decisions[proposalID] = Proposal{decision, current->version + 1, body.value(qs("note")).toString().trimmed()};
    return ok({{qs("data"), QJsonObject{{qs("status"), qs("recorded")}}}});
}

// Builds the reply from the business's own sums instead of the fixture's text, so the chat quotes
// figures from the same source as the rest of the model. The question is echoed but has no effect
// on the figures.
std::optional<StandInModel::Reply> StandInModel::Impl::chat(const std::string &brandID, const QJsonObject &body,
                                                            TimePoint now)
{
    Start s = start("ai/chat.post", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    QString question;
    // Each user message overwrites the one before, which leaves the latest question. With no user
    // message it stays empty and the reply has no echo.
    for (const QJsonValue message : body.value(qs("messages")).toArray()) {
        if (message.toObject().value(qs("role")).toString() == qs("user"))
            question = message.toObject().value(qs("content")).toString();
    }
    const QDate current = today(b, now);
    // Both windows are seven whole days and leave out today, which is still running. If today is
    // the 15th, this week is the 8th to the 14th and the week before is the 1st to the 7th.
    const Sum week = sum(b, current.addDays(-7), current.addDays(-1), now);
    const Sum before = sum(b, current.addDays(-14), current.addDays(-8), now);
    const double roas = week.spend > 0 ? week.sales / week.spend : 0;
    QString reply = qs("Over the last 7 days %1 sold %2 in %3 orders on %4 of ad spend, a return of %5 on ads, ")
                        .arg(b.name, moneyText(week.sales, b.currency), QString::number(week.orders),
                             moneyText(week.spend, b.currency), QString::number(roas, 'f', 1));
    // Sales of 150 after 200 give -25, worded as "down 25.0%": the word carries the sign, so the
    // number is printed without it. With no sales in the earlier week the change counts as 0 and
    // reads "up 0.0%".
    const double change = before.sales > 0 ? (week.sales - before.sales) / before.sales * 100 : 0;
    reply += change >= 0 ? qs("sales up %1% on the week before; profit came to %2.")
                         : qs("sales down %1% on the week before; profit came to %2.");
    reply = reply.arg(QString::number(std::fabs(change), 'f', 1), moneyText(week.profit, b.currency));
    // The question is put in front only after the reply's own markers are filled, so a "%1" typed
    // by the user is kept as text. It is cut to 200 characters.
    if (!question.trimmed().isEmpty())
        reply = qs("You asked: “%1”. ").arg(question.trimmed().left(200)) + reply;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    data.insert(qs("reply"), reply);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

} // namespace kivo::test

namespace kivo::test {

namespace {

// One autopilot call of the seeded ledger.
struct LedgerCall
{
    int action = 0; // an index into ledgerActions
    // When this is false, right, saved and missed stay at their defaults. The money of a graded
    // call goes into either saved or missed, not both.
    bool graded = false;
    bool right = false;
    double saved = 0;  // a right change's money
    double missed = 0; // a wrong change's money
    bool followed = false;
    bool test = false;
};

// The order is the index used by LedgerCall::action and by the arrays of LedgerShape and ledger().
// Hold must stay at 3, since ledgerDay() falls back to that number and ledger() counts anything
// else as a change.
const char *const ledgerActions[] = {"scale", "pause", "cut", "hold"};

// What the business's fixture says of its whole ledger, which the seeded days spread out.
struct LedgerShape
{
    QDate first;
    QDate last;
    QDate testFrom;
    double perDay = 0;
    double share[4] = {};      // of the calls, by action
    double gradedShare = 0;    // of the calls
    double rightShare[4] = {}; // of the graded, by action
    double saved[4] = {};      // per right call, by action
    double missed[4] = {};     // per wrong call, by action
};

// Turns the fixture's totals into averages and ratios from which single days can be drawn. Returns
// none when the first or last day can't be read, the days are reversed or there are no calls,
// which also keeps the divisions below away from zero.
std::optional<LedgerShape> ledgerShape(const QJsonObject &overview)
{
    LedgerShape shape;
    const auto date = [](const QJsonValue &value) { return isoDate(value.toString().toStdString()); };
    const auto first = date(overview[u"range"_s][u"first_call"_s]);
    const auto last = date(overview[u"last_day"_s]);
    const double calls = overview[u"calls"_s].toDouble();
    if (!first || !last || *last < *first || calls <= 0)
        return std::nullopt;
    shape.first = *first;
    shape.last = *last;
    // Without a first test day the whole ledger counts as test calls.
    shape.testFrom = date(overview[u"sources"_s][u"test"_s][u"first_day"_s]).value_or(*first);
    // Both end days count, hence the 1: 300 calls from the 1st to the 30th are 10 a day.
    shape.perDay = calls / double(first->daysTo(*last) + 1);
    shape.gradedShare = overview[u"graded"_s].toDouble() / calls;
    for (const QJsonValue value : overview[u"lessons"_s].toArray()) {
        const QJsonObject lesson = value.toObject();
        for (int i = 0; i < 4; ++i) {
            // An action without a lesson keeps a share of zero and is not drawn for its share.
            if (lesson[u"action"_s].toString() != qs(ledgerActions[i]))
                continue;
            const double decisions = lesson[u"decisions"_s].toDouble();
            const double right = lesson[u"right"_s].toDouble();
            const double wrong = lesson[u"wrong"_s].toDouble();
            shape.share[i] = decisions / calls;
            // 30 right and 10 wrong give 0.75. If those 30 saved 6000, the next line makes it 200
            // per right call. Zero counts give zero instead of a division by zero.
            shape.rightShare[i] = right + wrong > 0 ? right / (right + wrong) : 0;
            shape.saved[i] = right > 0 ? lesson[u"rs_saved"_s].toDouble() / right : 0;
            shape.missed[i] = wrong > 0 ? lesson[u"rs_blunders"_s].toDouble() / wrong : 0;
        }
    }
    return shape;
}

// A number in [0, 1) of the business, the day and what is drawn.
double draw(const std::string &brandID, const QDate &day, int index, const char *what)
{
    // The text is the whole seed, so the same arguments give the same number in any run, and a
    // change to its format would shift all generated figures. The last part keeps the draws of one
    // call apart, such as its action and its money.
    const std::string text = brandID + '|' + isoText(day) + '|' + std::to_string(index) + '|' + what;
    // A hash of 1234567 leaves 234567 and gives 0.234567. The remainder is at most 999999, so the
    // result stays below 1.
    return double(fnv1a(text) % 1000000) / 1000000.0;
}

// The calls of one day, the same on every read. Calls of the last seven days are not
// graded yet.
std::vector<LedgerCall> ledgerDay(const std::string &brandID, const LedgerShape &shape, const QDate &day)
{
    std::vector<LedgerCall> calls;
    // The day's count lies between half and one and a half times the average, rounded. With 10 a
    // day, a draw of 0.3 gives 10 × 0.8 = 8 calls.
    const int count = int(std::floor(shape.perDay * (0.5 + draw(brandID, day, 0, "calls")) + 0.5));
    for (int i = 0; i < count; ++i) {
        LedgerCall call;
        double pick = draw(brandID, day, i, "action");
        // Hold takes what is left when the shares add up to less than 1.
        call.action = 3;
        // Walks the shares as adjoining stretches of [0, 1). With shares of 0.2 and 0.3 first, a
        // draw of 0.45 passes scale, leaves 0.25 and lands on pause.
        for (int a = 0; a < 4; ++a) {
            if (pick < shape.share[a]) {
                call.action = a;
                break;
            }
            pick -= shape.share[a];
        }
        // If the ledger ends on the 30th, the 23rd is the last day that can be graded. The share
        // is raised by a tenth on the days that can be, so 0.5 grades draws below 0.55.
        call.graded = day.daysTo(shape.last) >= 7 && draw(brandID, day, i, "graded") < shape.gradedShare * 1.1;
        // Depends on the action, which must be drawn first.
        call.right = call.graded && draw(brandID, day, i, "right") < shape.rightShare[call.action];
        // An average of 200 with a draw of 0.25 gives 150. The factor runs from 0.5 to just under
        // 1.5, so sums stay near the fixture's average.
        if (call.graded && call.right)
            call.saved = std::round(shape.saved[call.action] * (0.5 + draw(brandID, day, i, "money")));
        if (call.graded && !call.right)
            call.missed = std::round(shape.missed[call.action] * (0.5 + draw(brandID, day, i, "money")));
        call.followed = draw(brandID, day, i, "followed") < 0.27;
        call.test = day >= shape.testFrom;
        calls.push_back(call);
    }
    return calls;
}

// The decision log's filters as the service reads them: "what" an outcome ("ignored" is
// any of the three a suggestion or change can end in unanswered), "action" a kind of
// call ("changes" is every call but a hold), "q" a text in the campaign or the reason.
class DecisionFilters
{
public:
    // A parameter that is absent reads as empty, and an empty filter lets all rows through.
    explicit DecisionFilters(const StandInModel::Query &query)
        : m_what(qs(param(query, "what").value_or("")))
        , m_action(qs(param(query, "action").value_or("")))
        , m_text(qs(param(query, "q").value_or("")).trimmed())
    {}

    // ledger() uses this to choose between counting the matching rows and counting all changes.
    bool any() const { return !m_what.isEmpty() || !m_action.isEmpty() || !m_text.isEmpty(); }

    bool match(const QJsonObject &row) const
    {
        const QString what = row[u"what"_s].toString();
        const QString action = row[u"action"_s].toString();
        // Both conditions here say when a row fails: the group word is tested first, then a plain
        // value must be equal unless it is empty. So "ignored" keeps an expired row and drops one
        // that was carried_out.
        if (m_what == u"ignored"_s ? !QStringList{u"not_done"_s, u"rejected"_s, u"expired"_s}.contains(what)
                                   : !m_what.isEmpty() && what != m_what)
            return false;
        if (m_action == u"changes"_s ? action == u"hold"_s : !m_action.isEmpty() && action != m_action)
            return false;
        if (m_text.isEmpty())
            return true;
        // One field holding the text is enough. A field the row lacks reads as empty and can't
        // match.
        return std::any_of(std::begin(searched), std::end(searched), [&](const char16_t *key) {
            return row.value(QStringView(key)).toString().contains(m_text, Qt::CaseInsensitive);
        });
    }

private:
    static constexpr const char16_t *searched[] = {u"campaign_name", u"campaign_id", u"reason", u"rule"};
    QString m_what;
    QString m_action;
    QString m_text;
};

// "offset" and "limit" as a first row and a count; none when either is not a number.
std::optional<std::pair<qsizetype, qsizetype>> pageOf(const StandInModel::Query &query)
{
    // Digits alone, and six at most, shut out signs and keep std::stol below from throwing on bad
    // or huge input.
    static const std::regex number("^[0-9]{1,6}$");
    const std::string offset = param(query, "offset").value_or("0");
    const std::string limit = param(query, "limit").value_or("200");
    if (!std::regex_match(offset, number) || !std::regex_match(limit, number))
        return std::nullopt;
    // A limit above 200 is lowered rather than refused: 500 becomes 200. A limit of 0 is accepted
    // and gives an empty page.
    return std::pair{qsizetype(std::stol(offset)), qsizetype(std::min(std::stol(limit), 200L))};
}

// A share as a whole percentage, rounded to the nearest: 2 of 3 is 67. An empty whole gives 0.
int percent(long part, long whole)
{
    return whole > 0 ? int(std::lround(100.0 * double(part) / double(whole))) : 0;
}

} // namespace

// Serves the overview, the crosscheck and, for any other fixture name, the decision log. It takes
// the shape from the overview, generates the days asked for, sums them once, and then writes the
// sums into the fields of the view in question. Other fields of the fixture are kept.
std::optional<StandInModel::Reply> StandInModel::Impl::ledger(const std::string &fixtureName,
                                                              const std::string &brandID, const Query &query,
                                                              TimePoint now)
{
    const Start s = start(fixtureName, brandID, now);
    if (!s.go)
        return s.otherwise;
    // The days asked, else the whole ledger.
    std::optional<std::pair<QDate, QDate>> asked;
    if (namesDays(query)) {
        asked = window(*s.business, query, now, 0);
        if (!asked)
            return refusal(422, "Unsupported date range");
    }
    QJsonObject data = s.answer[qs("data")].toObject();
    // The shape comes from the overview whichever view is asked for. A shape taken from another
    // fixture would generate different calls for the same days.
    const QJsonObject overview =
        fixtureName == "brain/ledger/overview"
            ? data
            : withFigures(*s.business,
                          fixture("brain/ledger/overview", brandID, now).value_or(QJsonObject()).value(qs("data")), now)
                  .toObject();
    const auto shape = ledgerShape(overview);
    // A ledger marked unavailable, or one whose shape can't be read, goes back as start() gave it.
    if (!data[qs("available")].toBool() || !shape)
        return ok(s.answer);

    // The seeded days the range asks for, summed as the service sums them.
    const QDate first = asked ? std::max(shape->first, asked->first) : shape->first;
    const QDate last = asked ? std::min(shape->last, asked->second) : shape->last;
    long calls = 0, changes = 0, graded = 0, right = 0, testCalls = 0, followedCalls = 0, followedGraded = 0,
         followedRight = 0, ignoredGraded = 0, ignoredRight = 0;
    double saved = 0, missed = 0;
    long lessonCalls[4] = {}, lessonRight[4] = {}, lessonWrong[4] = {};
    double lessonSaved[4] = {}, lessonMissed[4] = {};
    std::optional<QDate> firstTest, lastTest, firstReplay, lastReplay;
    // The map is sorted by key, so weeks come out oldest first, which trimming from the front
    // relies on further down.
    std::map<qint64, std::pair<long, long>> weeks; // Monday's Julian day: graded, right
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        for (const LedgerCall &call : ledgerDay(brandID, *shape, day)) {
            ++calls;
            changes += call.action != 3;
            // std::tie makes references, so assigning to these names sets the chosen pair of outer
            // variables. Days run forward, so the first day is set once and the last is
            // overwritten each time.
            auto [firstSeen, lastSeen] = call.test ? std::tie(firstTest, lastTest) : std::tie(firstReplay, lastReplay);
            if (!firstSeen)
                firstSeen = day;
            lastSeen = day;
            testCalls += call.test;
            ++lessonCalls[call.action];
            followedCalls += call.followed;
            if (call.graded) {
                ++graded;
                right += call.right;
                lessonRight[call.action] += call.right;
                lessonWrong[call.action] += !call.right;
                (call.followed ? followedGraded : ignoredGraded) += 1;
                (call.followed ? followedRight : ignoredRight) += call.right;
                // Steps back to the Monday of the day's week: a Thursday is day 4, so it moves by
                // -3. That Monday may lie before the first day asked. A week with no graded calls
                // gets no entry.
                auto &week = weeks[day.addDays(1 - day.dayOfWeek()).toJulianDay()];
                ++week.first;
                week.second += call.right;
            }
            saved += call.saved;
            missed += call.missed;
            lessonSaved[call.action] += call.saved;
            lessonMissed[call.action] += call.missed;
        }
    }
    // The overview shows a null start when no range was asked, while the other two views give the
    // actual first day. The end is a date in all three.
    const QJsonValue from = asked ? QJsonValue(qs(isoText(first))) : QJsonValue(QJsonValue::Null);
    const QJsonValue to = qs(isoText(last));

    if (fixtureName == "brain/ledger/overview") {
        data[qs("calls")] = double(calls);
        data[qs("changes")] = double(changes);
        data[qs("graded")] = double(graded);
        data[qs("right")] = double(right);
        data[qs("wrong")] = double(graded - right);
        data[qs("right_pct")] = percent(right, graded);
        data[qs("rs_saved")] = saved;
        data[qs("rs_missed")] = missed;
        QJsonObject range = data[qs("range")].toObject();
        range[qs("from")] = from;
        range[qs("to")] = to;
        data[qs("range")] = range;
        // A source without calls has a count of zero and no days.
        const auto source = [](long count, const std::optional<QDate> &firstDay, const std::optional<QDate> &lastDay) {
            QJsonObject object{{qs("calls"), double(count)}};
            if (firstDay && lastDay) {
                object[qs("first_day")] = qs(isoText(*firstDay));
                object[qs("last_day")] = qs(isoText(*lastDay));
            }
            return object;
        };
        data[qs("sources")] = QJsonObject{{qs("test"), source(testCalls, firstTest, lastTest)},
                                          {qs("replay"), source(calls - testCalls, firstReplay, lastReplay)}};
        QJsonArray weekList;
        for (const auto &[monday, week] : weeks) {
            weekList.append(QJsonObject{{qs("week_start"), qs(isoText(QDate::fromJulianDay(monday)))},
                                        {qs("graded"), double(week.first)},
                                        {qs("right"), double(week.second)},
                                        {qs("wrong"), double(week.first - week.second)},
                                        {qs("right_pct"), percent(week.second, week.first)}});
        }
        // The bars show the last twelve weeks at most.
        while (weekList.size() > 12)
            weekList.removeFirst();
        data[qs("weeks")] = weekList;
        QJsonArray lessons;
        for (const QJsonValue value : data[qs("lessons")].toArray()) {
            QJsonObject lesson = value.toObject();
            for (int a = 0; a < 4; ++a) {
                // A lesson for an action outside the four keeps the fixture's figures.
                if (lesson[qs("action")].toString() != qs(ledgerActions[a]))
                    continue;
                lesson[qs("decisions")] = double(lessonCalls[a]);
                lesson[qs("right")] = double(lessonRight[a]);
                lesson[qs("wrong")] = double(lessonWrong[a]);
                lesson[qs("right_pct")] = percent(lessonRight[a], lessonRight[a] + lessonWrong[a]);
                // The money fields are replaced where the fixture has them and not added to
                // lessons without them.
                if (lesson.contains(qs("rs_saved")))
                    lesson[qs("rs_saved")] = lessonSaved[a];
                if (lesson.contains(qs("rs_blunders")))
                    lesson[qs("rs_blunders")] = lessonMissed[a];
            }
            lessons.append(lesson);
        }
        data[qs("lessons")] = lessons;
    } else if (fixtureName == "brain/ledger/crosscheck") {
        data[qs("range")] = QJsonObject{{qs("from"), qs(isoText(first))}, {qs("to"), to}};
        QJsonObject autopilot = data[qs("autopilot")].toObject();
        QJsonObject followed = autopilot[qs("followed")].toObject();
        followed[qs("calls")] = double(followedCalls);
        followed[qs("count")] = double(followedCalls);
        followed[qs("graded")] = double(followedGraded);
        followed[qs("right_pct")] = percent(followedRight, followedGraded);
        // The fixture's measured count is capped so that it can't exceed the graded calls of a
        // short range: 40 measured with 25 graded becomes 25.
        followed[qs("measured")] = double(std::min(followed[qs("measured")].toDouble(), double(followedGraded)));
        QJsonObject ignored = autopilot[qs("ignored")].toObject();
        // Ignored is the remainder, so followed and ignored always add up to all calls of the
        // range.
        ignored[qs("calls")] = double(calls - followedCalls);
        ignored[qs("graded")] = double(ignoredGraded);
        ignored[qs("right_pct")] = percent(ignoredRight, ignoredGraded);
        autopilot[qs("followed")] = followed;
        autopilot[qs("ignored")] = ignored;
        autopilot[qs("test_mode_calls")] = double(testCalls);
        autopilot[qs("replay_calls")] = double(calls - testCalls);
        data[qs("autopilot")] = autopilot;
    } else {
        data[qs("range")] = QJsonObject{{qs("from"), qs(isoText(first))}, {qs("to"), to}};
        // Every change is one row of the log; what the owner decided keeps its counts, and
        // the total is the sum of them all.
        QJsonObject counts = data[qs("counts")].toObject();
        QJsonObject what = counts[qs("what")].toObject();
        double decided = 0;
        for (const char *key : {"carried_out", "rejected", "expired", "waiting"})
            decided += what[qs(key)].toDouble();
        // With 50 changes and 12 decided, 38 are not done. A short range can have fewer changes
        // than decisions, and then this stops at zero.
        what[qs("not_done")] = std::max(0.0, double(changes) - decided);
        counts[qs("what")] = what;
        data[qs("counts")] = counts;
        const auto page = pageOf(query);
        if (!page)
            return refusal(422, "Unsupported offset or limit");
        const DecisionFilters filters(query);
        QJsonArray matches;
        for (const QJsonValue value : data[qs("rows")].toArray()) {
            const auto day = isoDate(value[qs("day")].toString().toStdString());
            // A row whose day can't be read is kept whatever the range.
            if ((!day || (*day >= first && *day <= last)) && filters.match(value.toObject()))
                matches.append(value);
        }
        // Unfiltered, the log counts every change of the days; its rows are the newest few.
        data[qs("total")] = filters.any() ? double(matches.size()) : std::max(double(changes), decided);
        QJsonArray rows;
        // Offset 2 and limit 3 give the matches at 2, 3 and 4. An offset past the end gives no
        // rows but leaves the total as it is.
        for (qsizetype i = page->first; i < matches.size() && rows.size() < page->second; ++i)
            rows.append(matches[i]);
        data[qs("rows")] = rows;
    }
    QJsonObject answer = s.answer;
    answer[qs("data")] = data;
    return ok(answer);
}

} // namespace kivo::test
