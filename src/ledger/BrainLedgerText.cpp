/*
 * Words the decoded ledger records for the screens. The functions read a record, and a Cash
 * callable where money is shown, and return finished text; an empty optional or string means there
 * is nothing to say and the line is left out. Small pieces such as budgetText, howText and
 * metaText are joined into longer lines by detailLine and metaLine. The word tables and help texts
 * are built on first use and kept as function statics, so they stay in the language in force at
 * that moment.
 */
#include "ledger/BrainLedgerText.h"

#include "kit/LocalizedText.h"
#include "kit/TextLocale.h"
#include "metrics/BackendTimestamp.h"

#include <QLocale>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace kivo::BrainLedger {

namespace {

// The English sentence itself is the key, and arguments must be listed in the order of its %@
// marks.
QString tr(const char16_t *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromUtf16(key), arguments);
}

// Bare digits without grouping or locale, unlike grouped().
QString plain(qint64 number)
{
    return QString::number(number);
}

// A word table built once, every word localized then.
using Words = QMap<QString, QString>;
Words localized(std::initializer_list<std::pair<const char16_t *, const char16_t *>> entries)
{
    Words words;
    for (const auto &[code, text] : entries)
        words.insert(QString::fromUtf16(code), tr(text));
    return words;
}

QString wordOf(const Words &words, const QString &code)
{
    // A code without a word is shown as it came, so a new one from the service still appears
    // instead of leaving a gap.
    return words.value(code, code);
}

const QString separator = u" · "_s;

} // namespace

QString grouped(qint64 count)
{
    QLocale locale = TextLocale::qt();
    // Clears the option that suppresses separators, so they appear even if the text locale had
    // them turned off.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(count);
}

// Adds without wrapping round: a total too large or too small stops at the nearest limit of
// qint64.
qint64 countSum(std::initializer_list<qint64> counts)
{
    qint64 sum = 0;
    for (const qint64 count : counts) {
        // A sum overflows only when both numbers have the same sign, so the sign of count tells
        // which limit was passed. It returns at once because sum now holds a wrapped value; counts
        // after it are not looked at.
        if (__builtin_add_overflow(sum, count, &sum))
            return count > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

QString label(Range range)
{
    // Handled first because this range's raw value is a word, which can't fill the "days"
    // sentence.
    if (range == Range::all)
        return tr(u"Every call");
    return tr(u"Last %@ days", {rawValue(range)});
}

QString signedText(const std::optional<double> &amount, const Cash &cash)
{
    // A missing amount is an en dash, which keeps it apart from a real zero, shown with a plus.
    if (!amount)
        return u"\u2013"_s;
    // The amount is negated so that cash gets a positive number and the sign is written once:
    // -12.5 becomes the minus sign followed by cash(12.5).
    if (*amount < 0)
        return u"\u2212"_s + cash(-*amount);
    return u"+"_s + cash(*amount);
}

QString sourcesText(const Overview &overview)
{
    // Replay covers a closed stretch and needs both days, while test mode is worded as still
    // running and needs only its first. The checks also make the dereferences below valid.
    const bool replay = overview.replay.calls > 0 && overview.replay.firstDay && overview.replay.lastDay;
    const bool test = overview.test.calls > 0 && overview.test.firstDay;
    // The pair must be tested before either one alone, or the shorter sentence would win.
    if (replay && test)
        return tr(
            u"Calls were replayed on your past days from %@ to %@, and decided live in test mode since %@.",
            {dayText(*overview.replay.firstDay), dayText(*overview.replay.lastDay), dayText(*overview.test.firstDay)});
    if (replay)
        return tr(u"Calls were replayed on your past days from %@ to %@.",
                  {dayText(*overview.replay.firstDay), dayText(*overview.replay.lastDay)});
    if (test)
        return tr(u"Calls were decided live in test mode since %@.", {dayText(*overview.test.firstDay)});
    return {};
}

QString followedLine(const CrossCheck &check)
{
    // The count decides, not the percentage; a percentage missing from a graded set is printed as
    // 0.
    if (check.followedGraded < 1)
        return tr(u"None graded yet");
    return tr(u"%@%% right of %@ graded", {plain(check.followedRightPct.value_or(0)), plain(check.followedGraded)});
}

std::optional<QString> followedProfit(const CrossCheck &check, const Cash &cash)
{
    // Once something was measured the sentence is shown, and any single missing figure in it
    // becomes a dash through signedText.
    if (check.followed.measured <= 0)
        return std::nullopt;
    return tr(u"Their campaigns’ profit went %@ → %@ a day (%@)",
              {signedText(check.followed.before, cash), signedText(check.followed.after, cash),
               signedText(check.followed.change, cash)});
}

QString ignoredLine(const CrossCheck &check)
{
    if (check.ignoredGraded < 1)
        return tr(u"None graded yet");
    return tr(u"%@%% of the graded ones were right", {plain(check.ignoredRightPct.value_or(0))});
}

std::optional<QString> ignoredMoney(const CrossCheck &check, const Cash &cash)
{
    // One positive amount is enough to show both. Written as a negated "greater than", the test
    // also hides the line for values that aren't numbers.
    if (!(check.costOfIgnoring > 0) && !(check.savedByIgnoring > 0))
        return std::nullopt;
    return tr(u"Skipping the right ones cost %@ · skipping the wrong ones saved %@",
              {cash(check.costOfIgnoring), cash(check.savedByIgnoring)});
}

QString crossCheckNote(const CrossCheck &check, const Cash &cash)
{
    QStringList sentences{tr(u"%@ test-mode changes and %@ replayed on past days.",
                             {grouped(check.testModeCalls), grouped(check.replayCalls)})};
    // This total only decides whether the suggestions sentence appears and is never printed.
    const qint64 suggestions =
        countSum({check.carriedOut.count, check.rejected.count, check.expired.count, check.waiting, check.failed});
    if (suggestions > 0) {
        // The order follows the placeholders in both sentences; failed is the fifth and goes in
        // only when its sentence is used.
        QStringList counts{plain(check.carriedOut.count), plain(check.rejected.count), plain(check.expired.count),
                           plain(check.waiting)};
        if (check.failed >= 1) {
            counts << plain(check.failed);
            sentences << tr(u"Suggestions: %@ approved, %@ rejected, %@ expired, %@ waiting, %@ failed on Meta.",
                            counts);
        } else {
            sentences << tr(u"Suggestions: %@ approved, %@ rejected, %@ expired, %@ waiting.", counts);
        }
    }
    if (check.rejected.measured > 0)
        sentences << tr(u"Campaigns whose suggestion you rejected went %@ → %@ profit a day.",
                        {signedText(check.rejected.before, cash), signedText(check.rejected.after, cash)});
    // The sentences carry their own full stops, so a space is all that joins them.
    return sentences.join(u' ');
}

QString unavailableText(Unavailable reason)
{
    // A reason other than noCallsYet gets the try-again text below.
    if (reason == Unavailable::noCallsYet)
        return tr(u"The Brain learns from autopilot’s calls. Autopilot decides every Meta campaign each morning once "
                  u"your ads and store have a few weeks of settled data, and each call is graded 3, 7 and 14 days "
                  u"later.");
    return tr(u"The Brain’s records aren’t available right now. Reload in a minute.");
}

std::optional<QString> costliest(const QList<Lesson> &lessons)
{
    if (lessons.isEmpty())
        return std::nullopt;
    // The search starts from the first lesson and moves on only for a strictly larger amount, so
    // the earliest wins a tie: with 40, 90 and 90 the second is kept. It points into the caller's
    // list, which outlives the call.
    const Lesson *kept = &lessons.front();
    for (const Lesson &lesson : lessons) {
        if (lesson.blunders.value_or(0) > kept->blunders.value_or(0))
            kept = &lesson;
    }
    // With no amount above 0 there is no costliest kind to name, even though kept still points at
    // a lesson.
    if (!(kept->blunders.value_or(0) > 0))
        return std::nullopt;
    static const Words words = localized({{u"scale", u"Mostly from scaling winners"},
                                          {u"pause", u"Mostly from pausing losers"},
                                          {u"cut", u"Mostly from cutting budgets"},
                                          {u"hold", u"Mostly from holding steady"}});
    // An action missing from the table is still named, by its code, in the general sentence.
    const auto found = words.constFind(kept->action);
    if (found != words.cend())
        return *found;
    return tr(u"Mostly from %@", {kept->action});
}

const QString &gradingHelp()
{
    // Translated once and returned by reference, which stays valid for the rest of the run.
    static const QString text =
        tr(u"A call is right when the campaign then did what the call expected: a paused or cut campaign kept losing, "
           u"a scaled one stayed under breakeven cost per order, a held one didn’t lose more than the hold limit. "
           u"Calls on campaigns that spent almost nothing prove nothing either way and aren’t counted.");
    return text;
}

const QString &savedHelp()
{
    // The one-fifth share is wording only; nothing here computes it, so it has to be kept in step
    // with the service's sums by hand.
    static const QString text =
        tr(u"Losses a pause or cut would have avoided, plus a fifth of the profit of each campaign it said to scale. "
           u"Extra budget’s returns can’t be seen without spending it, so scale gains are estimates.");
    return text;
}

const QString &crossCheckHelp()
{
    // The same holds for the 3-day and 7-day windows named in this text.
    static const QString text =
        tr(u"A call counts as followed when the campaign did what it said within 3 days, whoever made the change "
           u"(you in Ads Manager, Kivo Ads, an agency), or when you approved it in Suggestions. Profit per day is "
           u"measured on Meta’s own numbers for the 7 days before and after, at your current margins and return "
           u"costs.");
    return text;
}

const QMap<QString, QString> &lessonWords()
{
    // The action codes here also key the tables in costliest and actionWords, so a new action
    // needs an entry in all three to be worded everywhere.
    static const Words words = localized({{u"scale", u"Scaling winners"},
                                          {u"pause", u"Pausing losers"},
                                          {u"cut", u"Cutting budgets"},
                                          {u"hold", u"Holding steady"}});
    return words;
}

QString lessonText(const Lesson &lesson)
{
    // Counts right and wrong results, not decisions: 10 decisions with 4 right and 2 wrong read as
    // 6 graded.
    const qint64 total = countSum({lesson.right, lesson.wrong});
    if (total < 1)
        return tr(u"Not graded yet.");
    // Unlike followedLine, a missing percentage is a dash here, not 0.
    const QString share = lesson.rightPct ? plain(*lesson.rightPct) : u"\u2013"_s;
    if (lesson.action == u"hold")
        return tr(u"Right %@%% of %@ graded. A wrong hold is a losing campaign it should have paused or cut.",
                  {share, plain(total)});
    return tr(u"Right %@%% of %@ graded.", {share, plain(total)});
}

const QMap<QString, QString> &whatWords()
{
    // howText compares with "carried_out" directly, so renaming that code means changing both
    // places.
    static const Words words = localized({{u"carried_out", u"Carried out"},
                                          {u"not_done", u"Not done"},
                                          {u"rejected", u"Rejected"},
                                          {u"expired", u"Expired unanswered"},
                                          {u"waiting", u"Waiting for you"},
                                          {u"failed", u"Failed on Meta"},
                                          {u"kept", u"Left alone"},
                                          {u"changed", u"Changed anyway"}});
    return words;
}

const QMap<QString, QString> &actionWords()
{
    // Short forms for row titles, where lessonWords has the longer ones.
    static const Words words =
        localized({{u"scale", u"Scale"}, {u"pause", u"Pause"}, {u"cut", u"Cut budget"}, {u"hold", u"Hold"}});
    return words;
}

const QMap<QString, QString> &sourceWords()
{
    static const Words words = localized({{u"test", u"Test mode"}, {u"replay", u"Replay"}});
    return words;
}

const QMap<QString, QString> &holdWords()
{
    // Looked up by a row's rule. detailLine leaves out a rule that has no entry, so adding one
    // here is all it takes to show it.
    static const Words words = localized({
        {u"HOLD_BAND", u"Holding campaigns near breakeven"},
        {u"HOLD_NOT_LIMITED", u"Not raising budgets that weren’t fully spent"},
        {u"P6_CONFLICT", u"Not reversing a recent call"},
        {u"P5_REPEAT", u"Not repeating a recent call"},
        {u"HOLD_LOW_SPEND", u"Waiting for more spend"},
        {u"HOLD_NO_DAILY_BUDGET", u"Campaigns on a lifetime budget"},
        {u"HOLD_LEARNING", u"Campaigns still learning"},
        {u"P2_RECENT_PROFIT", u"Campaigns that made money in the last 3 days"},
        {u"HOLD_NEAR_BREAKEVEN", u"Losing a little, under 1.3× breakeven"},
        {u"HOLD_UNCALIBRATED", u"Meta couldn’t be checked against the store"},
        {u"HOLD_AT_CAP", u"Already at the budget cap"},
        {u"HOLD_AT_FLOOR", u"Budget already at the floor"},
        {u"HOLD_GOAL_ROAS", u"Under your return on ad spend goal"},
        {u"HOLD_GOAL_CPA", u"Over your cost per order goal"},
        {u"HOLD_GOAL_BUDGET", u"Would pass your daily budget cap"},
    });
    return words;
}

QString title(const Row &row)
{
    // The campaign's ID stands in for an empty name, so the part after the separator still tells
    // which campaign is meant.
    return wordOf(actionWords(), row.action) + separator
           + (row.campaignName.isEmpty() ? row.campaignID : row.campaignName);
}

std::optional<QString> budgetText(const Row &row, const Cash &cash)
{
    // Needs both budgets and a real difference: 50 to 60 is shown, 50 to 50 is not.
    if (!row.budgetFrom || !row.budgetTo || *row.budgetFrom == *row.budgetTo)
        return std::nullopt;
    return tr(u"%@ → %@ a day", {cash(*row.budgetFrom), cash(*row.budgetTo)});
}

std::optional<QString> howText(const Row &row)
{
    // The way a call was carried out means something only for that outcome, so it is ignored for
    // the others. A way not known below is left out instead of shown as a code.
    if (row.what != u"carried_out" || !row.how)
        return std::nullopt;
    if (*row.how == u"suggestions")
        return tr(u"Approved in Suggestions");
    if (*row.how == u"meta")
        return tr(u"Seen on Meta within 3 days");
    return std::nullopt;
}

QString detailLine(const Row &row, const Cash &cash)
{
    // The source keeps its place even when empty, so the parts after it never shift.
    QStringList parts{dayText(row.day),
                      row.kind == u"suggestion" ? tr(u"Suggestions") : wordOf(sourceWords(), row.source)};
    // The optional parts follow in fixed order: budget, how, rule. Each is added only when it has
    // text, so no doubled separators appear.
    if (auto budget = budgetText(row, cash))
        parts << *budget;
    if (auto how = howText(row))
        parts << *how;
    // Asks the table first instead of using wordOf, which would put the raw rule code on screen.
    if (row.rule && holdWords().contains(*row.rule))
        parts << holdWords().value(*row.rule);
    return parts.join(separator);
}

std::optional<QString> metaText(const std::optional<MetaSeen> &meta)
{
    if (!meta)
        return std::nullopt;
    QStringList parts;
    // Without ad sets the learning counts say nothing, but budget sharing and the score below are
    // still reported.
    if (meta->adsets >= 1) {
        if (meta->learning < 1) {
            // "Out of learning" is claimed only if every ad set succeeded. With 3 ad sets, 2
            // successes and 1 failure this adds nothing, and only the stuck count further down
            // appears.
            if (meta->success == meta->adsets) {
                if (meta->adsets == 2)
                    parts << tr(u"both ad sets out of learning");
                else if (meta->adsets == 1)
                    parts << tr(u"its ad set is out of learning");
                else
                    parts << tr(u"all %@ ad sets out of learning", {plain(meta->adsets)});
            }
        } else {
            // Stays empty when the edit time is missing or can't be read, which selects the
            // wording without a date.
            std::optional<QString> edited;
            if (meta->lastEdit) {
                // A moment, not a ledger day, so it is written in the local zone, while dayText
                // uses UTC.
                if (const auto date = BackendTimestamp::parseDate(*meta->lastEdit))
                    edited = format(*date, u"d MMM"_s, false);
            }
            if (meta->adsets == 1) {
                parts << (edited ? tr(u"its ad set is learning (last big edit %@)", {*edited})
                                 : tr(u"its ad set is learning"));
            } else {
                const QString learning = plain(meta->learning);
                const QString adsets = plain(meta->adsets);
                parts << (edited ? tr(u"%@ of %@ ad sets learning (last big edit %@)", {learning, adsets, *edited})
                                 : tr(u"%@ of %@ ad sets learning", {learning, adsets}));
            }
        }
        // Stands outside the learning branches because stuck ad sets can be reported beside either
        // of them.
        if (meta->fail >= 1)
            parts << tr(u"%@ stuck in learning with too few results", {plain(meta->fail)});
    }
    if (meta->budgetSharing)
        parts << tr(u"budget sharing on");
    if (meta->opportunityScore)
        parts << tr(u"Opportunity Score %@", {plain(*meta->opportunityScore)});
    if (parts.isEmpty())
        return std::nullopt;
    // Has no closing full stop, because metaLine puts this text inside a longer sentence and adds
    // its own.
    return tr(u"On Meta that morning: %@", {parts.join(separator)});
}

std::optional<QString> metaLine(const std::optional<MetaSeen> &meta)
{
    const auto text = metaText(meta);
    if (!text)
        return std::nullopt;
    return tr(u"%@. For reference: it didn’t change the call.", {*text});
}

std::optional<QString> gradeMoneyText(const Row &row, const Cash &cash)
{
    // Without a grade only an autopilot row promises one; other kinds get no line.
    if (!row.grade) {
        if (row.kind == u"autopilot")
            return tr(u"Graded 7 days after the call");
        return std::nullopt;
    }
    const Grade &grade = *row.grade;
    // Checked before the verdict is worded, so even a "right" call with a missing or zero impact
    // reads as no clear result and no sentence names an amount of nothing.
    if (grade.verdict == u"neutral" || !grade.impact || *grade.impact == 0)
        return tr(u"No clear result after 7 days");
    // The sentence already says made, saved or cost, so the sign is dropped: -35 and 35 read the
    // same.
    const QString money = cash(std::abs(*grade.impact));
    // Must come before the general "right" case, since a scaled campaign earns money where the
    // other calls save it.
    if (grade.verdict == u"right" && row.action == u"scale")
        return grade.estimate ? tr(u"Right after 7 days: following it made %@ (est.)", {money})
                              : tr(u"Right after 7 days: following it made %@", {money});
    if (grade.verdict == u"right")
        return grade.estimate ? tr(u"Right after 7 days: following it saved %@ (est.)", {money})
                              : tr(u"Right after 7 days: following it saved %@", {money});
    // Reached by a verdict that is neither "right" nor "neutral".
    return grade.estimate ? tr(u"Wrong after 7 days: following it cost %@ (est.)", {money})
                          : tr(u"Wrong after 7 days: following it cost %@", {money});
}

std::optional<QString> beforeAfterText(const Row &row, const Cash &cash)
{
    // Each side is tested before its figure is read, and one missing figure drops the whole line,
    // so no dash can appear in it.
    if (!row.before || !row.after || !row.before->profitPerDay || !row.after->profitPerDay)
        return std::nullopt;
    return tr(u"Profit %@ → %@ a day (7 days before → 7 days after)",
              {signedText(row.before->profitPerDay, cash), signedText(row.after->profitPerDay, cash)});
}

} // namespace kivo::BrainLedger
