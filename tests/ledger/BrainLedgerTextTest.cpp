/*
 * Pins the exact wording that the ledger's text functions produce from plain structs. Money goes
 * through a formatter handed in by the caller, so a marker formatter here shows which amount
 * landed where, while the sign comes from the text functions. A missing value turns into a dash, a
 * dropped clause or no text, depending on the function. Several tests change one struct step by
 * step, so a later expectation depends on the assignments above it.
 */
#include "ledger/BrainLedgerText.h"

#include "LedgerFixtures.h"
#include "support/UserLocale.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::BrainLedger;

namespace {

// Whole units with a marker, so a test sees which amount went where.
const Cash cash = [](double amount) { return u"$"_s + QString::number(std::llround(std::abs(amount))); };

// The true minus sign U+2212, not the ASCII hyphen; the two look alike in a failure message but do
// not compare equal.
const QString minus = u"\u2212"_s;
// The en dash U+2013, which stands for an amount that is missing, as opposed to zero.
const QString dash = u"\u2013"_s;

// Gives a row with just enough set to be printed. Grade, budgets, source and campaign stay at
// their defaults, so a test that needs one of them sets it itself.
Row row(const QString &kind = u"autopilot"_s, const QString &action = u"cut"_s)
{
    Row result;
    result.id = u"r1"_s;
    result.kind = kind;
    result.day = u"2025-03-03"_s;
    result.action = action;
    result.what = u"kept"_s;
    return result;
}

} // namespace

TEST(BrainLedgerTextTest, SignedMoneyFollowsTheAmount)
{
    // The formatter drops the sign, so signedText must add it from the amount before rounding:
    // -0.4 rounds to $0 but still gets a minus, while exactly 0 gets a plus.
    EXPECT_EQ(signedText(std::nullopt, cash), dash);
    EXPECT_EQ(signedText(-1250, cash), minus + u"$1250"_s);
    EXPECT_EQ(signedText(0, cash), u"+$0"_s);
    EXPECT_EQ(signedText(-0.4, cash), minus + u"$0"_s);
    EXPECT_EQ(signedText(12, cash), u"+$12"_s);
}

TEST(BrainLedgerTextTest, GroupedCountsUseTheLocale)
{
    EXPECT_EQ(grouped(1234), u"1,234"_s);
    // Counts keep the ASCII hyphen here, unlike signedText, which writes U+2212.
    EXPECT_EQ(grouped(-1500000), u"-1,500,000"_s);
}

TEST(BrainLedgerTextTest, RangeLabels)
{
    EXPECT_EQ(label(Range::d30), u"Last 30 days"_s);
    EXPECT_EQ(label(Range::all), u"Every call"_s);
}

TEST(BrainLedgerTextTest, SourcesSentence)
{
    Overview overview;
    // Both sources have calls and a first day, so the sentence has two clauses. Replay needs its
    // last day too, while test mode reads as still running and needs only the first.
    overview.replay = {1190, u"2024-06-01"_s, u"2025-01-19"_s};
    overview.test = {310, u"2025-01-20"_s, std::nullopt};
    EXPECT_EQ(sourcesText(overview), u"Calls were replayed on your past days from 1 Jun 2024 to 19 Jan 2025, "
                                     u"and decided live in test mode since 20 Jan 2025."_s);

    // Without a last day the replay clause goes, although its 1190 calls remain, and the test-mode
    // clause takes over the start of the sentence.
    overview.replay.lastDay.reset();
    EXPECT_EQ(sourcesText(overview), u"Calls were decided live in test mode since 20 Jan 2025."_s);

    overview.replay.lastDay = u"2025-01-19"_s;
    // Zero calls drop a clause even when its days are set.
    overview.test.calls = 0;
    EXPECT_EQ(sourcesText(overview), u"Calls were replayed on your past days from 1 Jun 2024 to 19 Jan 2025."_s);

    // Month 13 is no date, so the day is printed as it came instead of being dropped.
    overview.test = {3, u"2025-13-40"_s, std::nullopt};
    overview.replay.calls = 0;
    EXPECT_EQ(sourcesText(overview), u"Calls were decided live in test mode since 2025-13-40."_s);

    EXPECT_EQ(sourcesText(Overview{}), u""_s);
    // Calls alone are not enough: with no days there is nothing to say, and the text is empty.
    Overview withoutDays;
    withoutDays.test.calls = 4;
    withoutDays.replay.calls = 4;
    EXPECT_EQ(sourcesText(withoutDays), u""_s);
}

TEST(BrainLedgerTextTest, FollowedAndIgnoredLines)
{
    CrossCheck check;
    // The graded count decides, not the percentage: 64 with no graded calls still reads as none
    // graded.
    check.followedRightPct = 64;
    EXPECT_EQ(followedLine(check), u"None graded yet"_s);
    check.followedGraded = 25;
    EXPECT_EQ(followedLine(check), u"64% right of 25 graded"_s);
    // With 12 graded calls and no percentage the line says 0%, whereas lessonText writes a dash in
    // that case.
    check.followedRightPct.reset();
    check.followedGraded = 12;
    EXPECT_EQ(followedLine(check), u"0% right of 12 graded"_s);

    check.ignoredRightPct = 58;
    EXPECT_EQ(ignoredLine(check), u"None graded yet"_s);
    // The ignored line uses its count only to tell none from some; the 2000 does not appear in the
    // text.
    check.ignoredGraded = 2000;
    EXPECT_EQ(ignoredLine(check), u"58% of the graded ones were right"_s);

    EXPECT_EQ(followedProfit(check, cash), std::nullopt);
    // The last three values are profit before, profit after and the change. The missing one
    // becomes a dash, and the other two are enough to give a line.
    check.followed = {3, 3, std::nullopt, -20, 30};
    EXPECT_EQ(followedProfit(check, cash), u"Their campaigns’ profit went – → −$20 a day (+$30)"_s);

    EXPECT_EQ(ignoredMoney(check, cash), std::nullopt);
    // One known amount is enough for the sentence; the other, still unset, reads as $0.
    check.savedByIgnoring = 410;
    EXPECT_EQ(ignoredMoney(check, cash), u"Skipping the right ones cost $0 · skipping the wrong ones saved $410"_s);
}

TEST(BrainLedgerTextTest, CrossCheckNote)
{
    CrossCheck check;
    EXPECT_EQ(crossCheckNote(check, cash), u"0 test-mode changes and 0 replayed on past days."_s);

    // Only the opening counts are grouped: the same 1234 reads 1,234 as test-mode changes and 1234
    // as approved suggestions.
    check.testModeCalls = 1234;
    check.carriedOut.count = 1234;
    EXPECT_EQ(crossCheckNote(check, cash), u"1,234 test-mode changes and 0 replayed on past days. "
                                           u"Suggestions: 1234 approved, 0 rejected, 0 expired, 0 waiting."_s);

    CrossCheck failedOnly;
    // A failure by itself brings in the suggestions sentence with its zeros. The failed part is
    // added only when there is one, as the case above shows.
    failedOnly.failed = 1;
    EXPECT_EQ(crossCheckNote(failedOnly, cash),
              u"0 test-mode changes and 0 replayed on past days. "
              u"Suggestions: 0 approved, 0 rejected, 0 expired, 0 waiting, 1 failed on Meta."_s);

    CrossCheck measuredOnly;
    // The count is 0, so the suggestions sentence stays out, yet the profit sentence appears. With
    // no change value there is no bracket after the amounts.
    measuredOnly.rejected = {0, 1, -300, std::nullopt, std::nullopt};
    EXPECT_EQ(crossCheckNote(measuredOnly, cash),
              u"0 test-mode changes and 0 replayed on past days. "
              u"Campaigns whose suggestion you rejected went −$300 → – profit a day."_s);
}

TEST(BrainLedgerTextTest, CountsInEnglishDigitsWhateverTheUsersLocale)
{
    CrossCheck check;
    // Six digits tell the grouping styles apart: 150,000 by thousands and 1,50,000 in the Indian
    // style. Four digits would look the same in both.
    check.testModeCalls = 150000;
    check.carriedOut.count = 14;
    const struct
    {
        QString user;
        QString calls;
    } cases[] = {
        {u"de_DE"_s, u"150.000"_s}, {u"ar_EG"_s, u"150,000"_s},  {u"hi_IN"_s, u"1,50,000"_s},
        {u"en_US"_s, u"150,000"_s}, {u"en_IN"_s, u"1,50,000"_s},
    };
    for (const auto &c : cases) {
        // Lives for one pass of the loop, so each locale is set up separately. The user's locale
        // picks separators and grouping, but the digits stay 0 to 9, even for ar_EG.
        test::UserLocale user(c.user);
        EXPECT_EQ(crossCheckNote(check, cash), c.calls
                                                   + u" test-mode changes and 0 replayed on past days. "
                                                     u"Suggestions: 14 approved, 0 rejected, 0 expired, 0 waiting."_s)
            << c.user.toStdString();
    }
}

TEST(BrainLedgerTextTest, CostliestKindOfCall)
{
    const auto lesson = [](const QString &action, std::optional<double> blunders) {
        Lesson result;
        result.action = action;
        result.blunders = blunders;
        return result;
    };
    EXPECT_EQ(costliest({}), std::nullopt);
    // Scale and cut tie at 900, and the earlier one in the list wins.
    EXPECT_EQ(costliest({lesson(u"pause"_s, 500), lesson(u"scale"_s, 900), lesson(u"cut"_s, 900)}),
              u"Mostly from scaling winners"_s);
    // Only a loss above zero counts, so missing, zero and negative amounts yield no sentence.
    EXPECT_EQ(costliest({lesson(u"pause"_s, std::nullopt), lesson(u"cut"_s, 0)}), std::nullopt);
    EXPECT_EQ(costliest({lesson(u"pause"_s, -5), lesson(u"cut"_s, std::nullopt)}), std::nullopt);
    // An action without wording of its own is shown by its raw name.
    EXPECT_EQ(costliest({lesson(u"boost"_s, 10)}), u"Mostly from boost"_s);
}

TEST(BrainLedgerTextTest, UnavailableTexts)
{
    EXPECT_TRUE(unavailableText(Unavailable::noCallsYet).startsWith(u"The Brain learns from autopilot’s calls."_s));
    EXPECT_EQ(unavailableText(Unavailable::notReady),
              u"The Brain’s records aren’t available right now. Reload in a minute."_s);
}

TEST(BrainLedgerTextTest, LessonSentence)
{
    // The graded number is right plus wrong, 4 + 1 = 5, and not the 30 before them.
    Lesson hold{u"hold"_s, 30, 4, 1, std::nullopt, std::nullopt, 80, false};
    EXPECT_EQ(lessonText(hold),
              u"Right 80% of 5 graded. A wrong hold is a losing campaign it should have paused or cut."_s);
    Lesson scale = hold;
    // The explanation of a wrong call belongs to hold; the same figures under scale end after the
    // first sentence.
    scale.action = u"scale"_s;
    EXPECT_EQ(lessonText(scale), u"Right 80% of 5 graded."_s);
    scale.rightPct.reset();
    EXPECT_EQ(lessonText(scale), u"Right –% of 5 graded."_s);
    // With right and wrong both 0 nothing is graded, and that is checked before the percentage.
    scale.right = 0;
    scale.wrong = 0;
    EXPECT_EQ(lessonText(scale), u"Not graded yet."_s);
    EXPECT_EQ(lessonWords().value(u"cut"_s), u"Cutting budgets"_s);
}

TEST(BrainLedgerTextTest, RowTitle)
{
    Row cut = row();
    // With no campaign name the id takes its place; below, where both are set, the name wins.
    cut.campaignID = u"120330"_s;
    EXPECT_EQ(title(cut), u"Cut budget · 120330"_s);
    Row boost = row(u"autopilot"_s, u"boost"_s);
    boost.campaignID = u"1"_s;
    boost.campaignName = u"Summer sale"_s;
    EXPECT_EQ(title(boost), u"boost · Summer sale"_s);
}

TEST(BrainLedgerTextTest, DetailLine)
{
    Row suggestion = row(u"suggestion"_s);
    suggestion.source = u"test"_s;
    suggestion.budgetFrom = 1000;
    suggestion.budgetTo = 800;
    suggestion.what = u"carried_out"_s;
    suggestion.how = u"suggestions"_s;
    // A rule code with known wording closes the line; an unknown one, as in the next row, is left
    // out instead of being shown raw.
    suggestion.rule = u"HOLD_AT_CAP"_s;
    EXPECT_EQ(detailLine(suggestion, cash), u"3 Mar 2025 · Suggestions · $1000 → $800 a day · Approved in Suggestions "
                                            u"· Already at the budget cap"_s);

    Row waiting = row();
    waiting.source = u"replay"_s;
    waiting.budgetFrom = 1000;
    waiting.budgetTo = 800;
    // The how text needs a carried-out row, so "meta" adds nothing while the row is waiting.
    waiting.what = u"waiting"_s;
    waiting.how = u"meta"_s;
    waiting.rule = u"HOLD_SOMETHING_NEW"_s;
    EXPECT_EQ(detailLine(waiting, cash), u"3 Mar 2025 · Replay · $1000 → $800 a day"_s);

    Row plain = row();
    // Three fallbacks at once: an unreadable day is printed as given, an unchanged budget (500 to
    // 500) is left out, and an empty source still keeps its separator.
    plain.day = u"yesterday"_s;
    plain.budgetFrom = 500;
    plain.budgetTo = 500;
    EXPECT_EQ(detailLine(plain, cash), u"yesterday · "_s);
    plain.source = u"live"_s;
    EXPECT_EQ(detailLine(plain, cash), u"yesterday · live"_s);

    Row seen = row();
    seen.what = u"carried_out"_s;
    seen.how = u"meta"_s;
    EXPECT_EQ(howText(seen), u"Seen on Meta within 3 days"_s);
    seen.how = u"email"_s;
    EXPECT_EQ(howText(seen), std::nullopt);
    EXPECT_EQ(budgetText(seen, cash), std::nullopt);
}

TEST(BrainLedgerTextTest, MetaText)
{
    // Takes the ad set count, then how many are learning, out of learning and stuck. Last edit,
    // budget sharing and score start unset.
    const auto meta = [](qint64 adsets, qint64 learning, qint64 success, qint64 fail) {
        return std::optional(MetaSeen{adsets, learning, success, fail, std::nullopt, false, std::nullopt});
    };
    EXPECT_EQ(metaText(std::nullopt), std::nullopt);
    EXPECT_EQ(metaText(meta(2, 0, 2, 0)), u"On Meta that morning: both ad sets out of learning"_s);
    EXPECT_EQ(metaText(meta(1, 0, 1, 0)), u"On Meta that morning: its ad set is out of learning"_s);
    EXPECT_EQ(metaText(meta(3, 0, 3, 0)), u"On Meta that morning: all 3 ad sets out of learning"_s);
    // One of two ad sets is out of learning and none is learning or stuck, so no statement covers
    // them and there is no text.
    EXPECT_EQ(metaText(meta(2, 0, 1, 0)), std::nullopt);
    EXPECT_EQ(metaText(meta(1, 1, 0, 0)), u"On Meta that morning: its ad set is learning"_s);
    // With zero ad sets the stuck count is ignored; budget sharing, below, is still reported.
    EXPECT_EQ(metaText(meta(0, 0, 0, 2)), std::nullopt);

    auto sharing = meta(0, 0, 0, 0);
    sharing->budgetSharing = true;
    EXPECT_EQ(metaText(sharing), u"On Meta that morning: budget sharing on"_s);

    // Midday, so the local zone of the machine running the test cannot move the day.
    auto full = meta(3, 2, 0, 1);
    full->lastEdit = u"2025-02-28T12:00:00Z"_s;
    full->budgetSharing = true;
    full->opportunityScore = 72;
    EXPECT_EQ(metaText(full), u"On Meta that morning: 2 of 3 ad sets learning (last big edit 28 Feb) · 1 stuck in "
                              u"learning with too few results · budget sharing on · Opportunity Score 72"_s);
    // An unreadable edit time drops only the bracket, and the learning part stays.
    full->lastEdit = u"last week"_s;
    EXPECT_TRUE(metaText(full)->contains(u"2 of 3 ad sets learning · 1 stuck"_s));

    auto single = meta(1, 1, 0, 0);
    // Fractional seconds must parse too, or the bracket would vanish as it does for an unreadable
    // time.
    single->lastEdit = u"2025-02-28T12:00:00.5Z"_s;
    EXPECT_EQ(metaText(single), u"On Meta that morning: its ad set is learning (last big edit 28 Feb)"_s);
}

TEST(BrainLedgerTextTest, GradeMoneyText)
{
    const auto graded = [](const QString &action, const QString &verdict, std::optional<double> impact, bool estimate) {
        Row result = row(u"autopilot"_s, action);
        result.grade = Grade{verdict, impact, estimate};
        return result;
    };
    // The verdict and the action choose the verb, and the sign of the impact is ignored: -500 and
    // 500 both read as saved for a right pause. A missing or zero impact, or a neutral verdict,
    // means no clear result. Without a grade, an autopilot row announces one and a suggestion says
    // nothing.
    const struct
    {
        Row row;
        std::optional<QString> text;
    } cases[] = {
        {row(u"autopilot"_s), u"Graded 7 days after the call"_s},
        {row(u"suggestion"_s), std::nullopt},
        {graded(u"pause"_s, u"right"_s, -500, false), u"Right after 7 days: following it saved $500"_s},
        {graded(u"pause"_s, u"right"_s, 500, true), u"Right after 7 days: following it saved $500 (est.)"_s},
        {graded(u"scale"_s, u"right"_s, 2400, true), u"Right after 7 days: following it made $2400 (est.)"_s},
        {graded(u"scale"_s, u"right"_s, 2400, false), u"Right after 7 days: following it made $2400"_s},
        {graded(u"hold"_s, u"wrong"_s, -500, false), u"Wrong after 7 days: following it cost $500"_s},
        {graded(u"hold"_s, u"bad"_s, 500, true), u"Wrong after 7 days: following it cost $500 (est.)"_s},
        {graded(u"pause"_s, u"right"_s, std::nullopt, false), u"No clear result after 7 days"_s},
        {graded(u"pause"_s, u"right"_s, 0, false), u"No clear result after 7 days"_s},
        {graded(u"pause"_s, u"neutral"_s, 300, false), u"No clear result after 7 days"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gradeMoneyText(c.row, cash), c.text) << c.row.action.toStdString();
}

TEST(BrainLedgerTextTest, BeforeAndAfterProfit)
{
    Row result = row();
    // Zero is a measured profit and prints as +$0. A side without an amount, or no side at all,
    // removes the whole text, where the cross-check would print a dash.
    result.before = Side{0};
    result.after = Side{-150};
    EXPECT_EQ(beforeAfterText(result, cash), u"Profit +$0 → −$150 a day (7 days before → 7 days after)"_s);
    result.after = Side{};
    EXPECT_EQ(beforeAfterText(result, cash), std::nullopt);
    result.after.reset();
    EXPECT_EQ(beforeAfterText(result, cash), std::nullopt);
}
