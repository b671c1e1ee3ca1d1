/*
 * Turns decoded ledger values into the texts, colours and choices the views draw. The functions
 * take what they need as arguments and hand back new values; the only things kept between calls
 * are the constant option lists. Wording goes through the local tr(), and money through the Cash
 * callback the caller passes in. The filter functions return a changed copy of the filters, and
 * the codes in them are the same ones the option lists carry.
 */
#include "ledger/BrainDisplay.h"

#include "kit/LocalizedText.h"
#include "kit/UserCharacters.h"
#include "platform/Preferences.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::BrainDisplay {

using namespace BrainLedger;

namespace {

// A percent sign that belongs to the text is doubled in the key: "Right %@%% of the time" with 61
// reads "Right 61% of the time".
QString tr(const char16_t *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromUtf16(key), arguments);
}

// Digits without separators, used for percentages and small counts; counts that may run to
// thousands go through grouped().
QString plain(qint64 number)
{
    return QString::number(number);
}

const QString enDash = u"\u2013"_s;

// Only the titles are translated. The values stay raw codes, so comparing them with filters and
// page counts does not depend on the language.
QList<Option> localized(std::initializer_list<std::pair<const char16_t *, const char16_t *>> entries)
{
    QList<Option> options;
    for (const auto &[value, title] : entries)
        options.append({QString::fromUtf16(value), tr(title)});
    return options;
}

} // namespace

// An answer outranks the failure flag: once one is held, a later failed load leaves the section as
// it is. The flag only tells failed from loading while there is no answer. An answer that holds no
// overview gives unavailable.
State state(const std::optional<Loaded<Overview>> &overview, bool overviewFailed)
{
    if (!overview)
        return overviewFailed ? State::failed : State::loading;
    return overview->value() ? State::loaded : State::unavailable;
}

QList<Option> rangeOptions()
{
    QList<Option> options;
    for (const Range range : Ranges::allCases) {
        // The raw value serves twice, as the option's value and as the number in the title, so
        // "30" gives "30 days".
        const QString raw = rawValue(range);
        options.append({raw, range == Range::all ? tr(u"All") : tr(u"%@ days", {raw})});
    }
    return options;
}

std::optional<QString> latestCall(const Overview &overview)
{
    if (!overview.lastDay)
        return std::nullopt;
    return tr(u"Latest call %@", {dayText(*overview.lastDay)});
}

QString headline(const Overview &overview)
{
    if (!overview.rightPct)
        return tr(u"Not graded yet");
    return tr(u"Right %@%% of the time", {plain(*overview.rightPct)});
}

// Each of the four cases, all time or a period, with or without a business, has a whole sentence
// of its own. The arguments follow the order of the marks: a period comes first, and the business
// stands between the two counts. Moving a mark in a key means moving its argument too.
QString summary(const Overview &overview, Range range, const std::optional<QString> &business)
{
    const QString calls = grouped(overview.calls);
    const QString graded = grouped(overview.graded);
    QString sentence;
    if (range == Range::all) {
        sentence = business ? tr(u"Kivo Ads has made %@ calls on %@ campaigns and graded %@ of them against what each "
                                 u"campaign did over the next 7 days.",
                                 {calls, *business, graded})
                            : tr(u"Kivo Ads has made %@ calls on your campaigns and graded %@ of them against what "
                                 u"each campaign did over the next 7 days.",
                                 {calls, graded});
    } else {
        sentence = business ? tr(u"%@: Kivo Ads made %@ calls on %@ campaigns and graded %@ of them against what each "
                                 u"campaign did over the next 7 days.",
                                 {label(range), calls, *business, graded})
                            : tr(u"%@: Kivo Ads made %@ calls on your campaigns and graded %@ of them against what "
                                 u"each campaign did over the next 7 days.",
                                 {label(range), calls, graded});
    }
    return sentence + u' ' + sourcesText(overview);
}

QList<Tile> tiles(const Overview &overview, const Cash &cash)
{
    // Holds are not sent as a number of their own; they are the calls that are not changes, so 120
    // calls with 45 changes read as 75 holds.
    Tile calls{tr(u"Calls recorded"), grouped(overview.calls),
               tr(u"%@ changes · %@ holds", {grouped(overview.changes), grouped(overview.calls - overview.changes)})};
    Tile right{tr(u"Proven right"), overview.rightPct ? plain(*overview.rightPct) + u'%' : enDash,
               tr(u"%@ right · %@ wrong", {grouped(overview.right), grouped(overview.wrong)})};
    // Positive from 80 percent up; 79, or no percentage at all, keeps the default secondary
    // colour.
    if (overview.rightPct && *overview.rightPct >= 80)
        right.detailColor = ColorToken::positive;
    Tile saved{tr(u"Saved or made"), cash(overview.saved), tr(u"Scale gains are estimates")};
    saved.help = savedHelp();
    saved.helpLabel = tr(u"About saved or made");
    Tile missed{tr(u"Cost of wrong calls"), cash(overview.missed), costliest(overview.lessons).value_or(u" "_s)};
    if (overview.missed > 0)
        missed.detailColor = ColorToken::negative;
    return {calls, right, saved, missed};
}

QString crossCheckDates(const CrossCheck &check)
{
    return tr(u"%@ – %@", {dayText(check.from), dayText(check.to)});
}

Panel followedPanel(const CrossCheck &check, const Cash &cash)
{
    // Only a known change below zero turns the detail negative; no change and an unknown one both
    // keep the positive colour.
    const bool fell = check.followed.change && *check.followed.change < 0;
    return {tr(u"Calls followed"), grouped(check.followedCalls), followedLine(check), followedProfit(check, cash),
            fell ? ColorToken::negative : ColorToken::positive};
}

Panel ignoredPanel(const CrossCheck &check, const Cash &cash)
{
    return {tr(u"Calls not followed"), grouped(check.ignoredCalls), ignoredLine(check), ignoredMoney(check, cash),
            ColorToken::textSecondary};
}

QList<Week> recentWeeks(const QList<Week> &weeks)
{
    // Drops weeks from the front: 15 weeks start at index 3, while 12 or fewer start at 0 and are
    // kept whole.
    return weeks.mid(std::max<qsizetype>(0, weeks.size() - 12));
}

QString playbookLinkTitle()
{
    return tr(u"The playbook, your rules and every campaign’s record on") + u' ' + Preferences::websiteURL().host();
}

QUrl brainPage()
{
    const QUrl &origin = Preferences::websiteURL();
    // Strict parsing leaves a malformed address invalid rather than repairing it, and the link
    // then opens the website's own address.
    const QUrl page(origin.toString() + u"/dashboard/brain"_s, QUrl::StrictMode);
    return page.isValid() ? page : origin;
}

QString weekLabel(const Week &week)
{
    return dayText(week.weekStart, u"d MMM"_s);
}

QString weekShare(const Week &week)
{
    return week.rightPct ? tr(u"%@%%", {plain(*week.rightPct)}) : enDash;
}

QString weekAccessibleLabel(const Week &week)
{
    if (!week.rightPct)
        return tr(u"Week of %@: no clear result", {weekLabel(week)});
    // The base is right plus wrong, so 8 right and 4 wrong read "of 12". The percentage is the one
    // received, not worked out from these two.
    return tr(u"Week of %@: %@%% of %@",
              {weekLabel(week), plain(*week.rightPct), plain(countSum({week.right, week.wrong}))});
}

// 67 fills 0.67 of the bar; a week without a percentage fills none of it, just like a week with 0.
double weekFill(const Week &week)
{
    // The service sends whole percents from 0 to 100; anything else is held to the track.
    return std::clamp(double(week.rightPct.value_or(0)) / 100.0, 0.0, 1.0);
}

QString lessonTitle(const Lesson &lesson)
{
    // An action that lessonWords() does not know is shown by its own code.
    return tr(u"%@ · %@ calls", {lessonWords().value(lesson.action, lesson.action), grouped(lesson.decisions)});
}

QString lessonRight(const Lesson &lesson)
{
    return lesson.rightPct ? tr(u"%@%% right", {plain(*lesson.rightPct)}) : tr(u"Not graded");
}

// The counts become doubles before they are added, so the sum cannot overflow as 64-bit integers
// could. 3 right and 1 wrong give 0.75 and 0.25; wrong is taken as the remainder, so the two parts
// fill the bar exactly. Without grades the early return also avoids dividing by zero.
LessonShare lessonShare(const Lesson &lesson)
{
    const double total = double(lesson.right) + double(lesson.wrong);
    if (total < 1)
        return {};
    const double right = double(lesson.right) / total;
    return {right, 1.0 - right};
}

LessonMoney lessonMoney(const Lesson &lesson, const Cash &cash)
{
    LessonMoney money;
    // A missing amount counts as 0 and fails the test, so the amount is dereferenced only when
    // there is one.
    if (lesson.saved.value_or(0) > 0)
        money.saved =
            lesson.estimate ? tr(u"%@ saved (est.)", {cash(*lesson.saved)}) : tr(u"%@ saved", {cash(*lesson.saved)});
    if (lesson.blunders.value_or(0) > 0)
        money.missed = tr(u"%@ missed", {cash(*lesson.blunders)});
    return money;
}

const QList<Option> &whatOptions()
{
    // Built at the first call and shared from then on. The empty value stands for no filter.
    static const QList<Option> options = localized({{u"", u"Everything"},
                                                    {u"carried_out", u"Carried out"},
                                                    {u"ignored", u"Ignored"},
                                                    {u"waiting", u"Waiting"},
                                                    {u"kept", u"Holds kept"}});
    return options;
}

const QList<Option> &actionOptions()
{
    static const QList<Option> options = localized({{u"", u"All calls"},
                                                    {u"changes", u"Changes"},
                                                    {u"pause", u"Pause"},
                                                    {u"cut", u"Cut"},
                                                    {u"scale", u"Scale"},
                                                    {u"hold", u"Hold"}});
    return options;
}

QList<Option> countedWhatOptions(const std::optional<Page> &page)
{
    // A copy, so the counts are added to these titles and not to the shared list.
    QList<Option> options = whatOptions();
    if (!page)
        return options;
    const auto count = [&](const QString &code) {
        // Ignored gathers every way a call can go unfollowed.
        if (code == u"ignored")
            return countSum({page->whatCounts.value(u"not_done"_s), page->whatCounts.value(u"rejected"_s),
                             page->whatCounts.value(u"expired"_s)});
        // A code the page does not mention counts as 0, so its option still shows a number.
        return page->whatCounts.value(code);
    };
    for (Option &option : options) {
        if (!option.value.isEmpty())
            option.title += u' ' + grouped(count(option.value));
    }
    return options;
}

Filters choosingWhat(const Filters &filters, const QString &what)
{
    Filters next{what, filters.action, filters.search};
    // Kept holds are hold calls, so this choice sets the action to match. Leaving it for another
    // outcome moves hold on to changes: kept with hold, then ignored, gives ignored with changes.
    // Going to Everything leaves hold in place, since hold calls are part of it.
    if (what == u"kept")
        next.action = u"hold"_s;
    else if (filters.action == u"hold" && !what.isEmpty())
        next.action = u"changes"_s;
    return next;
}

Filters choosingAction(const Filters &filters, const QString &action)
{
    return {filters.what, action, filters.search};
}

Filters searching(const Filters &filters, const QString &draft)
{
    return {filters.what, filters.action, draft};
}

std::optional<QString> logRangeLine(const std::optional<Page> &page)
{
    if (!page)
        return std::nullopt;
    // The count is the page's total, which can be larger than the number of rows it holds.
    return tr(u"%@ in %@ – %@", {grouped(page->total), dayText(page->from), dayText(page->to)});
}

QString limitedDraft(const QString &draft)
{
    return UserCharacters::prefix(draft, searchLimit);
}

// A complete page needs no button, and that is tested first, so it holds at 200 rows too.
// Otherwise the button offers at most 25: 25 rows of 40 offer 15 more, 25 of 100 offer 25. Once
// 200 are shown it stays visible but disabled, with advice in place of the offer.
std::optional<MoreButton> moreButton(const Page &page, int shown, bool loading)
{
    const qint64 rows = page.rows.size();
    if (rows >= page.total)
        return std::nullopt;
    if (shown >= 200)
        return MoreButton{tr(u"Narrow the days or filters to see older calls"), false};
    return MoreButton{tr(u"Show %@ more", {plain(std::min<qint64>(page.total - rows, 25))}), !loading};
}

ColorToken outcomeColor(const QString &what)
{
    if (what == u"carried_out" || what == u"kept")
        return ColorToken::positive;
    if (what == u"not_done" || what == u"rejected" || what == u"expired" || what == u"changed")
        return ColorToken::caution;
    if (what == u"failed")
        return ColorToken::negative;
    // Codes not listed above, waiting among them, stay neutral.
    return ColorToken::textSecondary;
}

ColorToken gradeColor(const std::optional<Grade> &grade)
{
    if (grade && grade->verdict == u"right")
        return ColorToken::positive;
    if (grade && grade->verdict == u"wrong")
        return ColorToken::negative;
    // A call without a grade and one with a verdict other than these two look the same.
    return ColorToken::textTertiary;
}

} // namespace kivo::BrainDisplay
