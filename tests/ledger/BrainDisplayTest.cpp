/*
 * Checks the texts, colours, bar fractions and filter choices that BrainDisplay derives from
 * decoded ledger values. Most tests build a small Overview, Page, Week or Lesson by hand, change
 * one field and compare the result again, so the order of statements inside a test matters. Only
 * the header test reads the overview fixture. Amounts go through a formatter passed in by the
 * caller, which keeps the expected money texts independent of any currency setting.
 */
#include "ledger/BrainDisplay.h"

#include "LedgerFixtures.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::BrainLedger;
using namespace kivo::BrainDisplay;

namespace {

// Drops the sign and rounds halves away from zero, so -184250.5 becomes $184251. Any plus or minus
// in an expected text therefore comes from the display code, not from this formatter.
const Cash cash = [](double amount) { return u"$"_s + QString::number(std::llround(std::abs(amount))); };

Overview fixtureOverview()
{
    // Both the answer and its value are dereferenced unchecked: the fixture has to decode as an
    // available overview.
    return *overview(test::json(test::ledgerFixture(u"overview.json"_s)))->value();
}

// The rows are default-constructed and the total is independent of them, so a page can claim more
// calls than it holds.
Page pageOf(int rows, qint64 total)
{
    Page page;
    page.from = u"2025-03-03"_s;
    page.to = u"2025-03-09"_s;
    page.total = total;
    page.rows.resize(rows);
    return page;
}

} // namespace

TEST(BrainDisplayTest, StateFollowsTheOverviewAndItsFailure)
{
    using L = Loaded<Overview>;
    // The failure flag counts only while there is no answer. Once one exists, available or not, it
    // decides the state even if the flag is set.
    EXPECT_EQ(state(std::nullopt, false), State::loading);
    EXPECT_EQ(state(std::nullopt, true), State::failed);
    EXPECT_EQ(state(L::unavailable(Unavailable::notReady), true), State::unavailable);
    EXPECT_EQ(state(L::available({}), true), State::loaded);
}

TEST(BrainDisplayTest, RangeControlOffersFourChoicesInOrder)
{
    EXPECT_EQ(
        rangeOptions(),
        (QList<Option>{{u"7"_s, u"7 days"_s}, {u"30"_s, u"30 days"_s}, {u"90"_s, u"90 days"_s}, {u"all"_s, u"All"_s}}));
}

TEST(BrainDisplayTest, HeaderTexts)
{
    Overview overview = fixtureOverview();
    EXPECT_EQ(latestCall(overview), u"Latest call 9 Mar 2025"_s);
    EXPECT_EQ(headline(overview), u"Right 61% of the time"_s);
    // Both texts depend on optional fields: a missing percentage has a wording of its own, while a
    // missing last day leaves no text at all.
    overview.rightPct.reset();
    overview.lastDay.reset();
    EXPECT_EQ(headline(overview), u"Not graded yet"_s);
    EXPECT_EQ(latestCall(overview), std::nullopt);
}

TEST(BrainDisplayTest, SummaryNamesTheRangeAndTheBusiness)
{
    Overview overview;
    overview.calls = 1500;
    overview.graded = 920;
    // With no test-mode calls the text ends in a space, the place where the test-mode sentence
    // below is joined on.
    EXPECT_EQ(summary(overview, Range::all, u"Acme"_s),
              u"Kivo Ads has made 1,500 calls on Acme campaigns and graded 920 of them against what each campaign did "
              u"over the next 7 days. "_s);
    EXPECT_EQ(summary(overview, Range::all, std::nullopt),
              u"Kivo Ads has made 1,500 calls on your campaigns and graded 920 of them against what each campaign did "
              u"over the next 7 days. "_s);
    EXPECT_TRUE(
        summary(overview, Range::d30, u"Acme"_s).startsWith(u"Last 30 days: Kivo Ads made 1,500 calls on Acme"_s));
    EXPECT_TRUE(
        summary(overview, Range::d7, std::nullopt).startsWith(u"Last 7 days: Kivo Ads made 1,500 calls on your"_s));
    overview.test = {3, u"2025-01-20"_s, std::nullopt};
    EXPECT_TRUE(summary(overview, Range::all, std::nullopt)
                    .endsWith(u"next 7 days. Calls were decided live in test mode since 20 Jan 2025."_s));
}

TEST(BrainDisplayTest, Tiles)
{
    Overview overview;
    overview.calls = 1500;
    overview.changes = 400;
    overview.right = 1200;
    overview.wrong = 3;
    overview.rightPct = 80;
    // A negative saving goes to the formatter as it is; the expected value has no minus because
    // the formatter removes it.
    overview.saved = -184250.5;
    const auto shown = tiles(overview, cash);
    ASSERT_EQ(shown.size(), 4);
    // Holds are the calls that were not changes: 1500 - 400 = 1100.
    EXPECT_EQ(shown[0], (Tile{u"Calls recorded"_s, u"1,500"_s, u"400 changes · 1,100 holds"_s}));
    EXPECT_EQ(shown[1], (Tile{u"Proven right"_s, u"80%"_s, u"1,200 right · 3 wrong"_s, ColorToken::positive}));
    EXPECT_EQ(shown[2].value, u"$184251"_s);
    EXPECT_EQ(shown[2].helpLabel, u"About saved or made"_s);
    EXPECT_EQ(shown[2].help, savedHelp());
    // Nothing missed: the zero amount, and a blank detail that keeps the line.
    EXPECT_EQ(shown[3], (Tile{u"Cost of wrong calls"_s, u"$0"_s, u" "_s}));

    // One point below the 80% above, the detail loses its positive colour.
    overview.rightPct = 79;
    overview.missed = 42100;
    // The 900 is this lesson's cost of wrong calls. Its action, cut, supplies the words for the
    // tile's detail once the missed amount is above zero.
    overview.lessons = {{u"cut"_s, 1, 0, 1, std::nullopt, 900}};
    const auto next = tiles(overview, cash);
    EXPECT_EQ(next[1].detailColor, ColorToken::textSecondary);
    EXPECT_EQ(next[3],
              (Tile{u"Cost of wrong calls"_s, u"$42100"_s, u"Mostly from cutting budgets"_s, ColorToken::negative}));
    overview.rightPct.reset();
    // Without a percentage the value is an en dash, not 0%.
    EXPECT_EQ(tiles(overview, cash)[1].value, u"\u2013"_s);
}

TEST(BrainDisplayTest, CrossCheckPanels)
{
    CrossCheck check;
    check.from = u"2024-06-01"_s;
    check.to = u"2025-03-09"_s;
    check.followedCalls = 1234;
    // In order: count, measured, before, after and change. With nothing measured the panel has no
    // detail, even though the money figures are set.
    check.followed = {3, 0, 100, 70, -30};
    EXPECT_EQ(crossCheckDates(check), u"1 Jun 2024 – 9 Mar 2025"_s);

    Panel left = followedPanel(check, cash);
    EXPECT_EQ(left.count, u"1,234"_s);
    EXPECT_EQ(left.detail, std::nullopt);
    check.followed.measured = 2;
    left = followedPanel(check, cash);
    // The formatter gives bare amounts, so the signs here are added by the panel: 100 to 70 is a
    // change of -30.
    EXPECT_EQ(left.detail, u"Their campaigns’ profit went +$100 → +$70 a day (−$30)"_s);
    EXPECT_EQ(left.detailColor, ColorToken::negative);
    // Only a negative change is coloured as a loss; a missing change and a change of zero both
    // take the positive colour.
    check.followed.change.reset();
    EXPECT_EQ(followedPanel(check, cash).detailColor, ColorToken::positive);
    check.followed.change = 0;
    EXPECT_EQ(followedPanel(check, cash).detailColor, ColorToken::positive);

    // The ignored side was left at its defaults, which reads as nothing graded.
    const Panel right = ignoredPanel(check, cash);
    EXPECT_EQ(right.title, u"Calls not followed"_s);
    EXPECT_EQ(right.line, u"None graded yet"_s);
    EXPECT_EQ(right.detailColor, ColorToken::textSecondary);
}

TEST(BrainDisplayTest, OnlyTheLastTwelveWeeksShow)
{
    QList<Week> weeks;
    for (int i = 0; i < 20; ++i)
        weeks.append({QString::number(i)});
    // Weeks 0 to 19 go in and the last twelve come out in the same order, so the first one shown
    // is 8. A shorter list comes back whole.
    const auto shown = recentWeeks(weeks);
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown.front().weekStart, u"8"_s);
    EXPECT_EQ(recentWeeks(weeks.mid(0, 5)).size(), 5);
}

TEST(BrainDisplayTest, WebLinkNamesTheOriginsHost)
{
    // The expected texts are built from the configured address, so the test holds whichever site
    // the preferences name.
    const QString host = Preferences::websiteURL().host();
    EXPECT_EQ(playbookLinkTitle(), u"The playbook, your rules and every campaign’s record on "_s + host);
    EXPECT_EQ(brainPage(), QUrl(Preferences::websiteURL().toString() + u"/dashboard/brain"_s));
}

TEST(BrainDisplayTest, WeekBars)
{
    // Each week lists its start, graded, right, wrong and percentage. The fill is the percentage
    // over 100, capped at 1: 67 fills 0.67, while 140 fills the bar but still prints as 140%. A
    // missing percentage gives an empty bar and a dash, and a start that is not a day is printed
    // unchanged.
    const struct
    {
        Week week;
        QString label;
        QString share;
        QString accessible;
        double fill;
    } cases[] = {
        {{u"2025-03-03"_s, 6, 3, 3, 50}, u"3 Mar"_s, u"50%"_s, u"Week of 3 Mar: 50% of 6"_s, 0.5},
        {{u"2025-03-03"_s, 12, 0, 12, 0}, u"3 Mar"_s, u"0%"_s, u"Week of 3 Mar: 0% of 12"_s, 0},
        {{u"2025-03-03"_s, 0, 0, 0, std::nullopt}, u"3 Mar"_s, u"\u2013"_s, u"Week of 3 Mar: no clear result"_s, 0},
        {{u"2025-W10"_s, 3, 2, 1, 67}, u"2025-W10"_s, u"67%"_s, u"Week of 2025-W10: 67% of 3"_s, 0.67},
        {{u"2025-03-03"_s, 1, 1, 0, 140}, u"3 Mar"_s, u"140%"_s, u"Week of 3 Mar: 140% of 1"_s, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(weekLabel(c.week), c.label);
        EXPECT_EQ(weekShare(c.week), c.share);
        EXPECT_EQ(weekAccessibleLabel(c.week), c.accessible);
        EXPECT_DOUBLE_EQ(weekFill(c.week), c.fill);
    }
}

TEST(BrainDisplayTest, LessonRows)
{
    // An action without a title of its own, such as boost, appears under its raw name. With no
    // right or wrong calls the share stays empty rather than dividing by zero, although a
    // percentage is given.
    Lesson lesson{u"boost"_s, 1234, 0, 0, std::nullopt, std::nullopt, 80, false};
    EXPECT_EQ(lessonTitle(lesson), u"boost · 1,234 calls"_s);
    EXPECT_EQ(lessonRight(lesson), u"80% right"_s);
    EXPECT_EQ(lessonShare(lesson), LessonShare{});
    lesson.action = u"scale"_s;
    lesson.rightPct.reset();
    // The share comes from the counts alone, 3 / (3 + 1) = 0.75, while the text beside it follows
    // the percentage. That is why the row can say Not graded and still have a share.
    lesson.right = 3;
    lesson.wrong = 1;
    EXPECT_EQ(lessonTitle(lesson), u"Scaling winners · 1,234 calls"_s);
    EXPECT_EQ(lessonRight(lesson), u"Not graded"_s);
    EXPECT_EQ(lessonShare(lesson), (LessonShare{0.75, 0.25}));

    // Only amounts above zero get a text: zero, negative and missing ones are left out. The
    // estimate mark goes on the saved amount, never on the missed one.
    const struct
    {
        std::optional<double> saved;
        std::optional<double> blunders;
        bool estimate;
        LessonMoney money;
    } cases[] = {
        {500, std::nullopt, true, {u"$500 saved (est.)"_s, std::nullopt}},
        {500, 0, false, {u"$500 saved"_s, std::nullopt}},
        {std::nullopt, 200, true, {std::nullopt, u"$200 missed"_s}},
        {500, 200, false, {u"$500 saved"_s, u"$200 missed"_s}},
        {-5, 0, false, {}},
    };
    for (const auto &c : cases) {
        lesson.saved = c.saved;
        lesson.blunders = c.blunders;
        lesson.estimate = c.estimate;
        EXPECT_EQ(lessonMoney(lesson, cash), c.money);
    }
}

TEST(BrainDisplayTest, WhatOptionsCarryTheirCounts)
{
    QStringList titles;
    // Before a page has arrived the titles carry no counts, which differs from a loaded page whose
    // counts are zero.
    for (const auto &option : countedWhatOptions(std::nullopt))
        titles << option.title;
    EXPECT_EQ(titles, (QStringList{u"Everything"_s, u"Carried out"_s, u"Ignored"_s, u"Waiting"_s, u"Holds kept"_s}));

    Page page = pageOf(0, 0);
    // Ignored adds up three outcomes, 2 + 1 + 4 = 7. Outcomes the answer leaves out count as 0,
    // and Everything has no count of its own.
    page.whatCounts = {{u"not_done"_s, 2}, {u"rejected"_s, 1}, {u"expired"_s, 4}, {u"waiting"_s, 3}};
    titles.clear();
    for (const auto &option : countedWhatOptions(page))
        titles << option.title;
    EXPECT_EQ(titles,
              (QStringList{u"Everything"_s, u"Carried out 0"_s, u"Ignored 7"_s, u"Waiting 3"_s, u"Holds kept 0"_s}));
    EXPECT_EQ(actionOptions().size(), 6);
    EXPECT_EQ(actionOptions()[2], (Option{u"pause"_s, u"Pause"_s}));
}

TEST(BrainDisplayTest, CountsNearTheEndOf64BitsAddUpWithoutWrapping)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // Sums stop at the ends of the 64-bit range. -most - 2 lies one below the minimum and is held
    // there, while most - 1 + 1 fits and stays exact.
    EXPECT_EQ(countSum({most, 1}), most);
    EXPECT_EQ(countSum({-most, -2}), std::numeric_limits<qint64>::min());
    EXPECT_EQ(countSum({most, -1, 1}), most);
    EXPECT_EQ(countSum({2, 3, -1}), 4);

    const Lesson lesson{u"scale"_s, 1, most, most, std::nullopt, std::nullopt, 50, false};
    // Right plus wrong exceeds 64 bits here, so a plain integer sum would wrap and spoil the
    // share.
    EXPECT_EQ(lessonShare(lesson), (LessonShare{0.5, 0.5}));
    EXPECT_EQ(lessonText(lesson), u"Right 50% of 9223372036854775807 graded."_s);

    Page page = pageOf(0, 0);
    page.whatCounts = {{u"not_done"_s, most}, {u"rejected"_s, most}};
    EXPECT_EQ(countedWhatOptions(page)[2].title, u"Ignored 9,223,372,036,854,775,807"_s);
}

TEST(BrainDisplayTest, FilterChoices)
{
    // Filters hold what, action and search in that order. Choosing an outcome replaces an action
    // that contradicts it: carried_out turns hold into changes, and kept turns scale into hold.
    // Clearing the outcome, or choosing one that fits, leaves the action alone, and the search is
    // untouched throughout.
    const Filters start{u"waiting"_s, u"hold"_s, u"sale"_s};
    EXPECT_EQ(choosingWhat(start, u"carried_out"_s), (Filters{u"carried_out"_s, u"changes"_s, u"sale"_s}));
    EXPECT_EQ(choosingWhat(start, u""_s), (Filters{u""_s, u"hold"_s, u"sale"_s}));
    const Filters kept = choosingWhat({u""_s, u"scale"_s, u""_s}, u"kept"_s);
    EXPECT_EQ(kept, (Filters{u"kept"_s, u"hold"_s, u""_s}));
    // The adjustment runs one way only: choosing an action leaves the outcome as it was, even
    // beside kept.
    EXPECT_EQ(choosingAction(kept, u"scale"_s), (Filters{u"kept"_s, u"scale"_s, u""_s}));
    EXPECT_EQ(choosingWhat({u""_s, u"pause"_s, u""_s}, u"waiting"_s), (Filters{u"waiting"_s, u"pause"_s, u""_s}));
    // The search keeps its spaces here; they are trimmed when Filters builds its query.
    EXPECT_EQ(searching(start, u"  new  "_s), (Filters{u"waiting"_s, u"hold"_s, u"  new  "_s}));
    EXPECT_EQ(searching(start, u""_s).search, u""_s);
}

TEST(BrainDisplayTest, LogRangeLineAndSearchLimit)
{
    EXPECT_EQ(logRangeLine(std::nullopt), std::nullopt);
    // The count is the page's total, not its rows, of which there are none here.
    EXPECT_EQ(logRangeLine(pageOf(0, 1204)), u"1,204 in 3 Mar 2025 – 9 Mar 2025"_s);
    Page odd = pageOf(0, 0);
    odd.from = u"lately"_s;
    EXPECT_EQ(logRangeLine(odd), u"0 in lately – 9 Mar 2025"_s);
    EXPECT_EQ(limitedDraft(QString(150, u'x')), QString(100, u'x'));
}

TEST(BrainDisplayTest, MoreRowsButton)
{
    // The second argument is the number of rows asked for so far. The button offers what is left,
    // 40 - 25 = 15, but at most 25 at a time. A true third argument disables it without changing
    // its text.
    EXPECT_EQ(moreButton(pageOf(25, 40), 25, false), (MoreButton{u"Show 15 more"_s, true}));
    EXPECT_EQ(moreButton(pageOf(25, 400), 25, false), (MoreButton{u"Show 25 more"_s, true}));
    EXPECT_EQ(moreButton(pageOf(25, 400), 25, true), (MoreButton{u"Show 25 more"_s, false}));
    // At 200 rows the button turns into a disabled hint although 200 more calls exist. Once the
    // total is covered, as in the next case, there is no button.
    EXPECT_EQ(moreButton(pageOf(200, 400), 200, false),
              (MoreButton{u"Narrow the days or filters to see older calls"_s, false}));
    EXPECT_EQ(moreButton(pageOf(40, 40), 50, false), std::nullopt);
}

TEST(BrainDisplayTest, RowColours)
{
    // The last entry, new, stands for an outcome the code does not know; it gets the same quiet
    // colour as waiting.
    const std::pair<QString, ColorToken> outcomes[] = {
        {u"carried_out"_s, ColorToken::positive}, {u"kept"_s, ColorToken::positive},
        {u"not_done"_s, ColorToken::caution},     {u"rejected"_s, ColorToken::caution},
        {u"expired"_s, ColorToken::caution},      {u"changed"_s, ColorToken::caution},
        {u"failed"_s, ColorToken::negative},      {u"waiting"_s, ColorToken::textSecondary},
        {u"new"_s, ColorToken::textSecondary},
    };
    for (const auto &[what, color] : outcomes)
        EXPECT_EQ(outcomeColor(what), color) << what.toStdString();
    EXPECT_EQ(gradeColor(Grade{u"right"_s}), ColorToken::positive);
    EXPECT_EQ(gradeColor(Grade{u"wrong"_s}), ColorToken::negative);
    EXPECT_EQ(gradeColor(Grade{u"neutral"_s}), ColorToken::textTertiary);
    EXPECT_EQ(gradeColor(std::nullopt), ColorToken::textTertiary);
}
