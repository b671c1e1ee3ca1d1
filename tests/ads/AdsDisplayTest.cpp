/*
 * Checks how AdsDisplay turns campaign answers into rows, totals, verdicts and texts. Small
 * helpers build JSON text and parse it, and the result goes either to a single static function or
 * to AdsDisplay::make, which joins the Meta, Google and status answers into one view. Rows carry
 * what the later steps need: verdicts feed the counts, headline and filters, while filter, sort,
 * facts and managerLink work on finished rows. Amounts are mostly in rupees, the currency the
 * verdict limits are written in, so the expected limits can be read straight from the numbers.
 */
#include "ads/AdsDisplay.h"
#include "kit/ViewJSON.h"
#include "metrics/ExchangeRateStore.h"
#include "support/MemoryDefaults.h"

#include "AdsFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using kivo::test::MemoryDefaults;

namespace {

using Platform = AdRow::Platform;
using Verdict = AdRow::Verdict;
const std::optional<QString> noCurrency = std::nullopt;
// The default currency of metaRow. The verdict limits need no conversion with it.
const std::optional<QString> inr = u"INR"_s;
const std::optional<QString> usd = u"USD"_s;

// Text that does not parse becomes Undefined, the same value the tests pass for an absent answer.
// A typing error in a literal therefore shows up as missing data at a later expectation, not as a
// failure here.
QJsonValue json(const char *text)
{
    return parseJSON(QByteArray(text), true).value_or(QJsonValue(QJsonValue::Undefined));
}

// Qt gives an empty object for a value of another kind, so this does not fail on a wrong literal
// either.
QJsonObject object(const char *text)
{
    return json(text).toObject();
}

// Reads one campaign object as a Meta row. The result is empty when the name or the spend is
// unusable, so callers that use -> at once must pass a campaign with both.
std::optional<AdRow> metaRow(const char *campaign, const AdsDisplay::Statuses &statuses = {},
                             const std::optional<QString> &currency = inr)
{
    return AdsDisplay::row(object(campaign), Platform::meta, statuses, currency);
}

// A campaign answer of the given campaign objects.
QJsonValue answer(const QStringList &campaigns)
{
    return json((u"{\"data\":{\"campaigns\":["_s + campaigns.join(u',') + u"]}}"_s).toUtf8().constData());
}

// The order count is written as both purchases and conversions, because Meta rows read the first
// and Google rows the second; one helper then serves both platforms. The name goes in unescaped,
// so it must hold no quote or backslash. QString::number keeps six significant digits, so a spend
// of 1234567 would arrive as 1.23457e+06.
QString campaign(const QString &id, const QString &name, double spend, double roas = 2, double orders = 5)
{
    return u"{\"id\":\"%1\",\"name\":\"%2\",\"spend\":%3,\"roas\":%4,\"purchases\":%5,\"conversions\":%5}"_s.arg(
        id, name, QString::number(spend), QString::number(roas), QString::number(orders));
}

// Reduces rows to their names in the given order, so that one comparison checks both which rows
// are there and how they are sorted.
QStringList names(const QList<AdRow> &rows)
{
    QStringList list;
    for (const AdRow &row : rows)
        list << row.name;
    return list;
}

// Each test judges without saved exchange rates unless it saves some.
class AdsDisplayTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so rates saved in one test do not
    // reach the next.
    MemoryDefaults defaults;
};

} // namespace

// Numbers may arrive as text with spaces around them. Cost per order uses the rounded order count:
// 2.5 purchases become 3 orders, so it is 250.5 / 3 = 83.5 and not 250.5 / 2.5 = 100.2. The return
// is not in the record and is worked out as revenue over spend.
TEST_F(AdsDisplayTest, ReadsACampaignLeniently)
{
    // In a raw string the \n stays two characters, which the JSON parser turns into a line break,
    // so trimming is tested on more than spaces.
    const auto row = metaRow(R"({"id":"120","name":"  Summer sale \n","spend":" 250.5 ","revenue":"1000",
                                 "purchases":2.5,"ctr":"1.25","cpc":3})");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, u"120"_s);
    EXPECT_EQ(row->name, u"Summer sale"_s);
    EXPECT_EQ(row->spend, 250.5);
    EXPECT_EQ(row->revenue, 1000);
    EXPECT_EQ(row->orders, 3);
    EXPECT_DOUBLE_EQ(*row->roas, 1000 / 250.5);
    EXPECT_DOUBLE_EQ(*row->cpa, 250.5 / 3);
    EXPECT_EQ(row->ctr, 1.25);
    EXPECT_EQ(row->cpc, 3);
    EXPECT_EQ(row->status, std::nullopt);

    // Spend is required. A word, null, a boolean or an empty text is not taken as 0; the whole
    // record is refused.
    for (const char *spend : {R"("lots")", "null", "true", "\"\""})
        EXPECT_FALSE(metaRow(("{\"name\":\"A\",\"spend\":" + QByteArray(spend) + "}").constData())) << spend;
    // A name must be text with something left after trimming. The number 7 is refused here,
    // although a number is accepted as an id.
    for (const char *name : {R"("  ")", "7", "null"})
        EXPECT_FALSE(metaRow(("{\"name\":" + QByteArray(name) + ",\"spend\":5}").constData())) << name;
}

// A numeric id must come out with all its digits, also beyond 32 bits and without an exponent. A
// boolean is no id, so the platform and the name take its place.
TEST_F(AdsDisplayTest, IdsFallBackToPlatformAndName)
{
    EXPECT_EQ(metaRow(R"({"id":1234567890123,"name":"A","spend":5})")->id, u"1234567890123"_s);
    EXPECT_EQ(metaRow(R"({"id":true,"name":"A","spend":5})")->id, u"meta:A"_s);
    // The platform prefix keeps campaigns of the same name on Meta and Google apart when neither
    // has an id.
    EXPECT_EQ(AdsDisplay::row(object(R"({"name":"Brand search","spend":5})"), Platform::google, {}, inr)->id,
              u"google:Brand search"_s);
}

TEST_F(AdsDisplayTest, RoundsOrdersHalfUp)
{
    // Halves go towards the larger number, also below zero: -2.5 gives -2, where std::round would
    // give -3. A count that cannot be read is 0 and keeps the record, unlike an unreadable spend.
    const struct
    {
        const char *purchases;
        qint64 orders;
    } cases[] = {{"2.5", 3}, {"2.4", 2}, {"-2.5", -2}, {R"("7")", 7}, {"null", 0}, {R"("x")", 0}};
    for (const auto &c : cases) {
        const auto row =
            metaRow(("{\"name\":\"A\",\"spend\":5,\"purchases\":" + QByteArray(c.purchases) + "}").constData());
        EXPECT_EQ(row->orders, c.orders) << c.purchases;
    }
    // With no orders there is nothing to divide by, so the cost per order is absent rather than 0
    // or infinite.
    EXPECT_EQ(metaRow(R"({"name":"A","spend":5})")->cpa, std::nullopt);
    // A count no integer can hold makes the record unusable rather than wrong.
    EXPECT_FALSE(metaRow(R"({"name":"A","spend":5,"purchases":1e300})"));
    // Google counts conversions, not purchases.
    EXPECT_EQ(
        AdsDisplay::row(object(R"({"name":"A","spend":5,"purchases":4,"conversions":6})"), Platform::google, {}, inr)
            ->orders,
        6);
}

// Without spend neither a stated nor a derived return is kept. With spend, the stated return wins:
// 2 is kept although 40 / 10 would give 4.
TEST_F(AdsDisplayTest, ReturnIsKeptOnlyWithSpend)
{
    EXPECT_EQ(metaRow(R"({"name":"A","spend":0,"roas":4})")->roas, std::nullopt);
    EXPECT_EQ(metaRow(R"({"name":"A","spend":0,"revenue":40})")->roas, std::nullopt);
    EXPECT_EQ(metaRow(R"({"name":"A","spend":10,"revenue":40,"roas":2})")->roas, 2);
}

TEST_F(AdsDisplayTest, JoinsMetaStatusesOnly)
{
    // The entries cover one rule each. The id is used only when campaign_id is missing, so the
    // null in the second entry drops it, while the third is stored under its numeric id as "3".
    // Its status " active" is not recognised because of the space, but its budget of 0 is kept.
    // For the repeated "4" the later entry wins, and "junk" is skipped, which leaves three
    // entries.
    const auto statuses = AdsDisplay::statuses(json(R"({"data":[
        {"campaign_id":"1","status":"PAUSED","daily_budget":"500","frequency":1.7},
        {"campaign_id":null,"id":"2","status":"active"},
        {"id":3,"status":" active","daily_budget":0},
        {"campaign_id":"4","status":"active"},
        {"campaign_id":"4","status":"paused"},
        "junk"]})"));
    EXPECT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses.value(u"1"_s), (AdsDisplay::StatusInfo{AdRow::Status::paused, 500, 1.7}));
    EXPECT_FALSE(statuses.contains(u"2"_s));
    EXPECT_EQ(statuses.value(u"3"_s), (AdsDisplay::StatusInfo{std::nullopt, 0, std::nullopt}));
    EXPECT_EQ(statuses.value(u"4"_s).status, AdRow::Status::paused);
    // The list has to sit under "data"; a bare array gives no statuses.
    EXPECT_TRUE(AdsDisplay::statuses(json(R"([{"campaign_id":"1","status":"active"}])")).isEmpty());

    const auto meta = metaRow(R"({"id":"1","name":"A","spend":5})", statuses);
    EXPECT_EQ(meta->status, AdRow::Status::paused);
    EXPECT_EQ(meta->dailyBudget, 500);
    EXPECT_EQ(meta->frequency, 1.7);
    // The id and the map are the ones that matched for Meta. The Google row must still stay bare,
    // since equal ids on two platforms do not mean the same campaign.
    const auto google = AdsDisplay::row(object(R"({"id":"1","name":"A","spend":5})"), Platform::google, statuses, inr);
    EXPECT_EQ(google->status, std::nullopt);
    EXPECT_EQ(google->dailyBudget, std::nullopt);
    EXPECT_EQ(google->frequency, std::nullopt);
    // A record without an id falls back to its name and matches no status.
    const AdsDisplay::Statuses byEmpty{{QString(), {AdRow::Status::active, 1, 1}}};
    EXPECT_EQ(metaRow(R"({"name":"A","spend":5})", byEmpty)->status, std::nullopt);
}

// The limits as the cases pin them down: no orders is wasting above ₹500, a low return is wasting
// above ₹300, and a winner needs a return of at least 3 with more than 10 orders. The spend limits
// themselves are still allowed, so 500 and 300 give no verdict. The break-even return lies above
// 1.42 and not above 1.43.
TEST_F(AdsDisplayTest, VerdictsFollowTheRupeeThresholds)
{
    const struct
    {
        double spend;
        // Empty means that no return is known, which differs from a return of 0. Failure messages
        // print it as -1.
        std::optional<double> roas;
        qint64 orders;
        std::optional<Verdict> verdict;
        QString reason;
    } cases[] = {
        {500.01, std::nullopt, 0, Verdict::wasting, u"₹500 spent with no orders reported by Meta."_s},
        {500, std::nullopt, 0, std::nullopt, {}},
        {900, 0, 0, Verdict::wasting, u"₹900 spent with no orders reported by Meta."_s},
        {400, 0, 0, std::nullopt, {}}, // a return of 0 is not below break-even
        {400, 1.42, 2, Verdict::wasting, u"Every ₹1 brought back ₹1.42 (reported by Meta), below break-even."_s},
        {300, 1.42, 2, std::nullopt, {}},
        {400, 1.43, 2, std::nullopt, {}},
        {400, 1.2, 0, Verdict::wasting, u"Every ₹1 brought back ₹1.20 (reported by Meta), below break-even."_s},
        {100, 3.0, 11, Verdict::winner, u"Every ₹1 brought back ₹3.00 across 11 orders (reported by Meta)."_s},
        {100, 3.0, 10, std::nullopt, {}},
        {100, 2.99, 40, std::nullopt, {}},
        {100, std::nullopt, 40, std::nullopt, {}},
    };
    // The case of 400 spent, a return of 1.2 and no orders shows how the rules meet: 400 is under
    // the limit for missing orders, but over the one for a low return, so the reason speaks of
    // break-even. At 900 with a return of 0 the missing orders give the reason.
    for (const auto &c : cases) {
        const auto judged = AdsDisplay::verdict(c.spend, c.roas, c.orders, inr, Platform::meta);
        EXPECT_EQ(judged.verdict, c.verdict) << c.spend << " " << c.roas.value_or(-1);
        EXPECT_EQ(judged.reason.value_or(QString()), c.reason) << c.spend;
        // The line above treats a missing reason and an empty one alike. This one makes sure that
        // verdict and reason are either both present or both absent.
        EXPECT_EQ(judged.verdict.has_value(), judged.reason.has_value());
    }
    // Rupee amounts are grouped the Indian way, the last three digits and then pairs, so 1200000
    // reads 12,00,000.
    EXPECT_EQ(AdsDisplay::verdict(1200000, std::nullopt, 0, inr, Platform::google).reason,
              u"₹12,00,000 spent with no orders reported by Google."_s);
}

TEST_F(AdsDisplayTest, ThresholdsAreConvertedIntoTheBusinessCurrency)
{
    // 500 rupees are about $5.17 and 300 about $3.10 at the fixed rate.
    EXPECT_EQ(AdsDisplay::verdict(5.2, std::nullopt, 0, usd, Platform::meta).verdict, Verdict::wasting);
    EXPECT_EQ(AdsDisplay::verdict(5.1, std::nullopt, 0, usd, Platform::meta).verdict, std::nullopt);
    // One order is reported, so the lower limit of about $3.10 applies: 3.2 is over it and 3.0,
    // below, is not. The return of 1 is a ratio and is not converted, while the sign in the text
    // follows the currency.
    EXPECT_EQ(AdsDisplay::verdict(3.2, 1, 1, usd, Platform::meta).reason,
              u"Every $1 brought back $1.00 (reported by Meta), below break-even."_s);
    EXPECT_EQ(AdsDisplay::verdict(3.0, 1, 1, usd, Platform::meta).verdict, std::nullopt);

    // A currency outside the fixed table goes through the last saved rates.
    const auto xof = std::optional<QString>(u"XOF"_s);
    // No table is passed here, so 600 is over the limit. With the rates saved below the limit
    // becomes 3000, and 600 would be far under it.
    EXPECT_EQ(AdsDisplay::verdict(600, std::nullopt, 0, xof, Platform::meta).verdict, Verdict::wasting);
    // Both currencies are quoted against the dollar, so 500 rupees become 500 / 100 * 600 = 3000
    // XOF. The two calls below sit one unit on either side of that.
    defaults.setValue(ExchangeRateStore::defaultsKey,
                      QJsonObject{{u"rates"_s, QJsonObject{{u"USD"_s, 1}, {u"INR"_s, 100}, {u"XOF"_s, 600}}},
                                  {u"updatedAt"_s, u"2024-06-01T00:00:00Z"_s}});
    const auto saved = ExchangeRateStore::savedTable(defaults);
    // Without a table the case of 2999 would fail for a reason that has nothing to do with the
    // conversion, so the test stops here first.
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(AdsDisplay::verdict(2999, std::nullopt, 0, xof, Platform::meta, saved).verdict, std::nullopt);
    EXPECT_EQ(AdsDisplay::verdict(3001, std::nullopt, 0, xof, Platform::meta, saved).verdict, Verdict::wasting);

    // Without a currency the limits stand as written and amounts are plain decimals.
    EXPECT_EQ(AdsDisplay::verdict(501, std::nullopt, 0, noCurrency, Platform::meta).reason,
              u"501 spent with no orders reported by Meta."_s);
    EXPECT_EQ(AdsDisplay::verdict(500, std::nullopt, 0, noCurrency, Platform::meta).verdict, std::nullopt);
}

// Campaigns with a spend of 0 or less leave no row, so a view made from them must equal one made
// from absent answers.
TEST_F(AdsDisplayTest, NoSpendGivesTheEmptySummary)
{
    const QJsonValue absent(QJsonValue::Undefined);
    const AdsDisplay none = AdsDisplay::make(absent, absent, absent, inr);
    const AdsDisplay zero =
        AdsDisplay::make(answer({campaign(u"1"_s, u"A"_s, 0)}), answer({campaign(u"2"_s, u"B"_s, -3)}), absent, inr);
    for (const AdsDisplay &view : {none, zero}) {
        EXPECT_TRUE(view.rows.isEmpty());
        EXPECT_EQ(view.totals, AdsDisplay::Totals{});
        // The default of -1 tells a filter without an entry from one counted as 0. Each filter
        // needs its entry even when there are no rows.
        for (const auto filter : AdsDisplay::filters)
            EXPECT_EQ(view.counts.value(filter, -1), 0);
        EXPECT_FALSE(view.capped);
        EXPECT_EQ(view.headline, u"No ad spend in this period"_s);
        EXPECT_EQ(view.sentence, u"Campaigns appear here once Meta Ads or Google Ads spend money."_s);
    }
}

// The headline has two forms. With nothing wasting it gives the whole spend and the number of
// campaigns; otherwise it gives only the spend of the wasting ones. The cases below go through
// singular and plural in both.
TEST_F(AdsDisplayTest, HeadlinesAndSentences)
{
    const QJsonValue absent(QJsonValue::Undefined);
    // Spend 100 with a return of 2: no verdict; return 4 with 20 orders: a winner;
    // 600 with no orders: wasting.
    const auto plain = [](int i) { return campaign(QString::number(i), u"Plain %1"_s.arg(i), 100); };
    const auto winner = [](int i) { return campaign(QString::number(i), u"Winner %1"_s.arg(i), 100, 4, 20); };
    const auto wasting = [](int i) { return campaign(QString::number(i), u"Waste %1"_s.arg(i), 600, 0, 0); };

    const AdsDisplay one = AdsDisplay::make(answer({plain(1)}), absent, absent, inr);
    EXPECT_EQ(one.headline, u"₹100 across 1 campaign"_s);
    EXPECT_EQ(one.sentence, u"Nothing is clearly wasting money."_s);

    const AdsDisplay twoWinners = AdsDisplay::make(answer({plain(1), winner(2), winner(3)}), absent, absent, inr);
    EXPECT_EQ(twoWinners.headline, u"₹300 across 3 campaigns"_s);
    EXPECT_EQ(twoWinners.sentence, u"Nothing is clearly wasting money. 2 campaigns are winners."_s);
    EXPECT_EQ(AdsDisplay::make(answer({winner(1)}), absent, absent, inr).sentence,
              u"Nothing is clearly wasting money. 1 campaign is a winner."_s);

    QStringList ten{wasting(1), winner(2), winner(3)};
    for (int i = 4; i <= 10; ++i)
        ten << plain(i);
    // The spend is 600 + 2 * 100 + 7 * 100 = 1500, of which 600 is wasted by one campaign, next to
    // two winners. These are the four numbers in Totals.
    const AdsDisplay mixed = AdsDisplay::make(answer(ten), absent, absent, inr);
    EXPECT_EQ(mixed.headline, u"₹600 isn’t paying back"_s);
    EXPECT_EQ(mixed.sentence, u"1 of 10 campaigns has no orders or a return below break-even. 2 are winners."_s);
    EXPECT_EQ(mixed.totals, (AdsDisplay::Totals{1500, 600, 1, 2}));

    QStringList threeWasting{wasting(1), wasting(2), wasting(3)};
    for (int i = 4; i <= 10; ++i)
        threeWasting << plain(i);
    // Three times 600 gives the ₹1,800. With no winner the sentence about winners is left out, and
    // the verb changes from "has" to "have".
    const AdsDisplay bad = AdsDisplay::make(answer(threeWasting), absent, absent, inr);
    EXPECT_EQ(bad.headline, u"₹1,800 isn’t paying back"_s);
    EXPECT_EQ(bad.sentence, u"3 of 10 campaigns have no orders or a return below break-even."_s);

    const AdsDisplay oneWinner = AdsDisplay::make(answer({wasting(1), winner(2)}), absent, absent, inr);
    EXPECT_EQ(oneWinner.sentence, u"1 of 2 campaigns has no orders or a return below break-even. 1 is a winner."_s);
}

// Three rows tie at 50. Meta rows come before Google rows, and within Meta the order of the answer
// holds, so the sort has to be stable. The campaign with no spend is missing from both the rows
// and the counts.
TEST_F(AdsDisplayTest, RowsAreSortedBySpendKeepingAnswerOrderOnTies)
{
    const QJsonValue meta = answer({campaign(u"1"_s, u"M small"_s, 10), campaign(u"2"_s, u"M tie A"_s, 50),
                                    campaign(u"3"_s, u"M tie B"_s, 50), campaign(u"4"_s, u"M zero"_s, 0)});
    const QJsonValue google = answer({campaign(u"5"_s, u"G tie"_s, 50), campaign(u"6"_s, u"G big"_s, 80)});
    const AdsDisplay view = AdsDisplay::make(meta, google, QJsonValue(QJsonValue::Undefined), inr);
    EXPECT_EQ(names(view.rows), (QStringList{u"G big"_s, u"M tie A"_s, u"M tie B"_s, u"G tie"_s, u"M small"_s}));
    EXPECT_EQ(view.counts.value(AdsDisplay::Filter::all), 5);
    EXPECT_EQ(view.counts.value(AdsDisplay::Filter::meta), 3);
    EXPECT_EQ(view.counts.value(AdsDisplay::Filter::google), 2);
}

TEST_F(AdsDisplayTest, CappedCountsEveryCampaignObject)
{
    const QJsonValue absent(QJsonValue::Undefined);
    QStringList twenty;
    // The list holds 21 entries but 20 objects: these 18, one without a spend and one with a spend
    // of 0. The number 7 is no object and does not count. Only 18 of them become rows, so the cap
    // has to be judged on the answer, not on the rows.
    for (int i = 0; i < 18; ++i)
        twenty << campaign(QString::number(i), u"C%1"_s.arg(i), 10);
    twenty << u"{\"name\":\"no spend\"}"_s << campaign(u"x"_s, u"Zero"_s, 0) << u"7"_s;
    EXPECT_TRUE(AdsDisplay::make(answer(twenty), absent, absent, inr).capped);

    QStringList nineteen = twenty.mid(0, 19);
    // The cap is judged for each platform alone. Two answers of 19 objects make 38 together and
    // still do not reach it.
    EXPECT_FALSE(AdsDisplay::make(answer(nineteen), answer(nineteen), absent, inr).capped);
    EXPECT_TRUE(AdsDisplay::make(absent, answer(twenty), absent, inr).capped);
    // "campaigns" at the top level is not where the answer keeps them.
    EXPECT_TRUE(AdsDisplay::campaigns(json(R"({"campaigns":[{"name":"A","spend":1}]})")).isEmpty());
    EXPECT_TRUE(AdsDisplay::campaigns(json(R"({"data":[{"name":"A","spend":1}]})")).isEmpty());
}

TEST_F(AdsDisplayTest, FilterAndSearch)
{
    const QJsonValue absent(QJsonValue::Undefined);
    const AdsDisplay view = AdsDisplay::make(
        answer({campaign(u"1"_s, u"Summer Sale"_s, 600, 0, 0), campaign(u"2"_s, u"Winter"_s, 100, 4, 20)}),
        answer({campaign(u"3"_s, u"Summer search"_s, 50)}), absent, inr);
    // The search text is trimmed and compared without regard to case, and it may match any part of
    // the name.
    EXPECT_EQ(names(AdsDisplay::filter(view.rows, AdsDisplay::Filter::all, u"  SUMMER \n"_s)),
              (QStringList{u"Summer Sale"_s, u"Summer search"_s}));
    // A search of nothing but spaces is no search, so the platform filter alone decides.
    EXPECT_EQ(names(AdsDisplay::filter(view.rows, AdsDisplay::Filter::meta, u"   "_s)),
              (QStringList{u"Summer Sale"_s, u"Winter"_s}));
    EXPECT_EQ(names(AdsDisplay::filter(view.rows, AdsDisplay::Filter::google, {})), (QStringList{u"Summer search"_s}));
    EXPECT_EQ(names(AdsDisplay::filter(view.rows, AdsDisplay::Filter::winners, {})), (QStringList{u"Winter"_s}));
    // Filter and search must both match. Winter fits the search but is a winner, so nothing is
    // left.
    EXPECT_EQ(names(AdsDisplay::filter(view.rows, AdsDisplay::Filter::wasting, u"winter"_s)), QStringList());
    EXPECT_EQ(view.counts.value(AdsDisplay::Filter::winners), 1);
    EXPECT_EQ(view.counts.value(AdsDisplay::Filter::wasting), 1);
}

TEST_F(AdsDisplayTest, SortPutsMissingValuesLastEitherWay)
{
    // The result is dereferenced at once, so the arguments must give a usable row. A return passed
    // with a spend of 0 is dropped, which the last part of the test relies on.
    const auto make = [](const QString &name, double spend, double roas, double orders) {
        return *metaRow(u"{\"name\":\"%1\",\"spend\":%2,\"roas\":%3,\"purchases\":%4}"_s
                            .arg(name, QString::number(spend), QString::number(roas), QString::number(orders))
                            .toUtf8()
                            .constData());
    };
    // cpa: A 10, B 5, C none (no orders, spend 30), D none (spend 80), E 10 with more spend than A.
    const QList<AdRow> rows{make(u"A"_s, 20, 1, 2), make(u"B"_s, 10, 2, 2), make(u"C"_s, 30, 3, 0),
                            make(u"D"_s, 80, 4, 0), make(u"E"_s, 40, 1, 4)};
    // A and E both cost 10 per order, and E comes first because it has more spend. D and C have no
    // cost per order and follow at the end, again by spend, 80 before 30.
    EXPECT_EQ(names(AdsDisplay::sort(rows, AdsDisplay::SortKey::cpa, true)),
              (QStringList{u"B"_s, u"E"_s, u"A"_s, u"D"_s, u"C"_s}));
    // Only the rows that have a value change direction. The tie between E and A and the order of D
    // and C stay as they were.
    EXPECT_EQ(names(AdsDisplay::sort(rows, AdsDisplay::SortKey::cpa, false)),
              (QStringList{u"E"_s, u"A"_s, u"B"_s, u"D"_s, u"C"_s}));
    // An order count of 0 is a value, not a gap. D and C are last here because 0 is the smallest
    // count.
    EXPECT_EQ(names(AdsDisplay::sort(rows, AdsDisplay::SortKey::orders, false)),
              (QStringList{u"E"_s, u"A"_s, u"B"_s, u"D"_s, u"C"_s}));
    EXPECT_EQ(names(AdsDisplay::sort(rows, AdsDisplay::SortKey::spend, true)),
              (QStringList{u"B"_s, u"A"_s, u"C"_s, u"E"_s, u"D"_s}));

    AdRow noReturn = make(u"F"_s, 0, 0, 0); // spend 0 keeps no return
    // Set after the row is built, so the return stays absent. At 90 this row has the most spend of
    // all, so its last place can only come from the missing return.
    noReturn.spend = 90;
    QList<AdRow> withGap = rows;
    withGap.append(noReturn);
    EXPECT_EQ(names(AdsDisplay::sort(withGap, AdsDisplay::SortKey::roas, false)),
              (QStringList{u"D"_s, u"C"_s, u"B"_s, u"E"_s, u"A"_s, u"F"_s}));
    EXPECT_EQ(names(AdsDisplay::sort(withGap, AdsDisplay::SortKey::roas, true)).last(), u"F"_s);
}

TEST_F(AdsDisplayTest, FactsOfMetaAndGoogleRows)
{
    // A daily budget of 0 is shown as a dash, the same as no budget. The values 2.25 here and
    // 1.125 below are exact halves in binary and become 2.3 and 1.13; rounding to even would give
    // 2.2 and 1.12.
    const AdsDisplay::Statuses statuses{{u"7"_s, {AdRow::Status::active, 0, 2.25}}};
    const auto meta =
        metaRow(R"({"id":"7","name":"A","spend":1500,"revenue":4500,"purchases":3,"ctr":1.125,"cpc":12.5})", statuses);
    // The order of the list matters, since the checks further down pick facts by index. Whole
    // amounts lose their decimals, while 12.5 is written with two.
    const QList<AdsDisplay::Fact> expected{
        {u"Spend"_s, u"₹1,500"_s},
        {u"Sales (reported)"_s, u"₹4,500"_s},
        {u"Return"_s, u"3.00×"_s},
        {u"Orders (reported)"_s, u"3"_s},
        {u"Cost per order"_s, u"₹500"_s},
        {u"Click rate"_s, u"1.13%"_s},
        {u"Cost per click"_s, u"₹12.50"_s},
        {u"Daily budget"_s, u"—"_s},
        {u"Times each person saw it"_s, u"2.3"_s},
    };
    EXPECT_EQ(AdsDisplay::facts(*meta, inr), expected);

    const auto google = AdsDisplay::row(object(R"({"name":"G","spend":10})"), Platform::google, {}, usd);
    const auto facts = AdsDisplay::facts(*google, usd);
    // This Google row has no daily budget or times seen, the two facts that end the Meta list. The
    // assertion also guards the indexes below.
    ASSERT_EQ(facts.size(), 7);
    EXPECT_EQ(facts[2].value, u"0.00×"_s); // no revenue: a return of 0
    EXPECT_EQ(facts[4].value, u"—"_s);
    EXPECT_EQ(facts[5].value, u"—"_s);
    EXPECT_EQ(facts[6].value, u"—"_s);

    AdRow budgeted = *meta;
    budgeted.dailyBudget = 2500;
    EXPECT_EQ(AdsDisplay::facts(budgeted, inr)[7].value, u"₹2,500"_s);
}

TEST_F(AdsDisplayTest, SublineNamesPlatformAndStatus)
{
    // A new AdRow starts as a Meta row without a status, which the first expectation depends on.
    AdRow row;
    EXPECT_EQ(AdsDisplay::subline(row), u"Meta"_s);
    row.status = AdRow::Status::paused;
    EXPECT_EQ(AdsDisplay::subline(row), u"Meta · Paused"_s);
    row.status = AdRow::Status::active;
    EXPECT_EQ(AdsDisplay::subline(row), u"Meta · Active"_s);
    row.platform = Platform::google;
    row.status.reset();
    EXPECT_EQ(AdsDisplay::subline(row), u"Google"_s);
}

TEST_F(AdsDisplayTest, ManagerLinksOnlyForDigitIds)
{
    // The platform is left at its default, which is Meta.
    AdRow meta;
    meta.id = u"120210000000001"_s;
    const auto link = AdsDisplay::managerLink(meta);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->label, u"Open in Ads Manager"_s);
    EXPECT_EQ(link->url.toString(),
              u"https://adsmanager.facebook.com/adsmanager/manage/campaigns?selected_campaign_ids=120210000000001"_s);

    AdRow google;
    google.platform = Platform::google;
    google.id = u"987"_s;
    // The hosts are given as Meta first, then Google. Only the host changes; the path and the
    // query stay those of the platform.
    const auto googleLink = AdsDisplay::managerLink(google, AdManagerHosts{u"m.example"_s, u"g.example"_s});
    EXPECT_EQ(googleLink->label, u"Open in Google Ads"_s);
    EXPECT_EQ(googleLink->url.toString(), u"https://g.example/aw/overview?campaignId=987"_s);

    // The id becomes part of the query, so nothing but the digits 0 to 9 is accepted. The
    // Arabic-Indic digits would pass QChar::isDigit, "12&x=1" would add a parameter of its own,
    // and "meta:Summer" is the form made up for records without an id, which leads nowhere.
    for (const QString &id : {u"12a4"_s, u"12 4"_s, u"١٢٣"_s, u"meta:Summer"_s, QString(), u"12&x=1"_s}) {
        meta.id = id;
        EXPECT_FALSE(AdsDisplay::managerLink(meta)) << id.toStdString();
    }
}

TEST_F(AdsDisplayTest, EnumerationsAndNotes)
{
    QStringList titles;
    // The titles are collected in the order of the array, so this also fixes the order of the
    // filters. Each raw value must lead back to its own filter.
    for (const auto filter : AdsDisplay::filters) {
        titles << AdsDisplay::title(filter);
        EXPECT_EQ(AdsDisplay::filterFromRaw(AdsDisplay::rawValue(filter)), filter);
    }
    EXPECT_EQ(titles, (QStringList{u"All"_s, u"Meta"_s, u"Google"_s, u"Winners"_s, u"Wasting money"_s}));
    for (const auto key : AdsDisplay::sortKeys)
        EXPECT_EQ(AdsDisplay::sortKeyFromRaw(AdsDisplay::rawValue(key)), key);
    // A row has a click rate, but it is no sort key. Raw values are also not the titles: "All"
    // below is a title and is not recognised.
    EXPECT_EQ(AdsDisplay::sortKeyFromRaw(u"ctr"_s), std::nullopt);
    EXPECT_EQ(AdsDisplay::filterFromRaw(u"All"_s), std::nullopt);
    EXPECT_EQ(AdsDisplay::cappedNote(), u"Shows the 20 campaigns with the most spend on each platform."_s);
    EXPECT_TRUE(AdsDisplay::reportedHelp().startsWith(u"As reported by Meta or Google."_s));
}
