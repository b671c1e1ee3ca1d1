/*
 * Checks how source states and campaign records become the short notes that tell the owner what
 * changed. Small builders at the top fill in plain records, and each test passes them to
 * ChangeNotes::make and compares the whole result, so a surplus note fails as surely as a missing
 * one. Sources and campaigns are first tested apart, each with the other list empty, and then
 * together for their order and the shared limit of three.
 */
#include "home/ChangeNote.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fifth member is left unset because no case here depends on it. The defaults describe an
// optional source of unknown age that still delivers, so a case spells out only what differs.
SourceStatus status(const QString &source, const QString &state, bool required = false,
                    std::optional<double> ageHours = std::nullopt, bool noRecentDelivery = false)
{
    return {source, state, required, ageHours, std::nullopt, noRecentDelivery};
}

// The 0 between the return and the flags is a member that these tests don't exercise. The order of
// the braces must follow the members of CampaignRecord.
CampaignRecord campaign(const QString &name, double spend, QStringList flags, double roas = 0,
                        const QString &state = u"active"_s)
{
    return {name, state, spend, roas, 0, flags};
}

// Drops the kind of each note, so it suits tests that care about wording and order only.
QStringList texts(const QList<ChangeNote> &notes)
{
    QStringList result;
    for (const auto &note : notes)
        result.append(note.text);
    return result;
}

} // namespace

TEST(ChangeNoteTest, OneNotePerTroubledSource)
{
    // An age is rounded to whole hours first: 47.4 gives 47 hours, while 47.5 becomes 48 and reads
    // as 2 days. Days are then cut down, so 71 hours is still 2 days and 72 is 3. An age as absurd
    // as 1e300 falls back to the sentence without a number.
    const struct
    {
        SourceStatus status;
        // No value means that the source must stay silent. That holds for a missing source that
        // isn't required, for an analytics source without recent delivery, and for states outside
        // the known words, which are matched by case: "Error" isn't "error".
        std::optional<QString> note;
    } cases[] = {
        {status(u"meta"_s, u"error"_s), u"Meta Ads has a sync problem"_s},
        {status(u"meta"_s, u"stale"_s), u"Meta Ads hasn't updated recently"_s},
        {status(u"meta"_s, u"stale"_s, false, 1e300), u"Meta Ads hasn't updated recently"_s},
        {status(u"meta"_s, u"stale"_s, false, 0.2), u"Meta Ads hasn't updated in 0 hours"_s},
        {status(u"meta"_s, u"stale"_s, false, 47.4), u"Meta Ads hasn't updated in 47 hours"_s},
        {status(u"meta"_s, u"stale"_s, false, 47.5), u"Meta Ads hasn't updated in 2 days"_s},
        {status(u"meta"_s, u"stale"_s, false, 71), u"Meta Ads hasn't updated in 2 days"_s},
        {status(u"meta"_s, u"stale"_s, false, 72), u"Meta Ads hasn't updated in 3 days"_s},
        {status(u"shopify"_s, u"missing"_s, true), u"Connect your store to complete your numbers"_s},
        {status(u"ga4"_s, u"missing"_s, true), u"Connect Google Analytics to complete your numbers"_s},
        {status(u"ga4"_s, u"missing"_s, false), std::nullopt},
        {status(u"google_ads"_s, u"current"_s, false, {}, true),
         u"Google Ads is up to date, but no ads have run recently"_s},
        {status(u"shopify"_s, u"current"_s, false, {}, true),
         u"Your store is up to date, but no new orders came in recently"_s},
        {status(u"ga4"_s, u"current"_s, false, {}, true), std::nullopt},
        {status(u"meta"_s, u"current"_s), std::nullopt},
        {status(u"meta"_s, u"Error"_s), std::nullopt},
        {status(u"meta"_s, u"syncing"_s), std::nullopt},
    };
    for (const auto &c : cases) {
        // One source per call and no campaigns, so neither the limit nor a campaign note can blur
        // the result.
        const auto notes = ChangeNotes::make({c.status}, {}, u"USD"_s);
        const QList<ChangeNote> expected =
            c.note ? QList<ChangeNote>{{ChangeNote::Kind::attention, *c.note}} : QList<ChangeNote>{};
        EXPECT_EQ(notes, expected) << c.status.source.toStdString() << " " << c.status.state.toStdString();
    }
}

TEST(ChangeNoteTest, CampaignsThatSpendWithoutSalesAndTheStrongest)
{
    // Only the exact state "active" counts towards spend: 9 + 500 + 500 + 491 = 1500, without
    // "Paused" and "Capital". One per cent of that is the floor. "First" and "Second" tie at 500
    // and the earlier one is named. "Both" carries the no-sales flag too but spent less, so it
    // shows up only as the strongest, its 3.456 rounded to 3.46.
    const auto notes = ChangeNotes::make({},
                                         {campaign(u"Tiny"_s, 9, {u"ZERO_PURCHASES"_s, u"STRONG"_s}, 99),
                                          campaign(u"First"_s, 500, {u"ZERO_PURCHASES"_s}),
                                          campaign(u"Second"_s, 500, {u"ZERO_PURCHASES"_s}),
                                          campaign(u"Both"_s, 491, {u"ZERO_PURCHASES"_s, u"STRONG"_s}, 3.456),
                                          campaign(u"Paused"_s, 90000, {u"STRONG"_s}, 50, u"paused"_s),
                                          campaign(u"Capital"_s, 800, {u"STRONG"_s}, 50, u"Active"_s)},
                                         u"USD"_s);
    // Active spend 1500 makes 15 the floor, so "Tiny" is never named.
    EXPECT_EQ(notes, (QList<ChangeNote>{
                         {ChangeNote::Kind::attention, u"\u201CFirst\u201D has spent $500 with no sales"_s},
                         {ChangeNote::Kind::good, u"\u201CBoth\u201D is your strongest campaign at 3.46\u00D7"_s},
                     }));

    // Spends 1000 and 9: the floor is 10.09.
    EXPECT_TRUE(
        ChangeNotes::make({}, {campaign(u"Big"_s, 1000, {}), campaign(u"Small"_s, 9, {u"STRONG"_s}, 8)}, u"USD"_s)
            .isEmpty());
    // No active spend at all.
    EXPECT_TRUE(ChangeNotes::make({}, {campaign(u"Zero"_s, 0, {u"STRONG"_s}, 8)}, u"USD"_s).isEmpty());
}

TEST(ChangeNoteTest, AtMostThreeSourcesFirst)
{
    const QList<CampaignRecord> campaigns{campaign(u"Best"_s, 100, {u"STRONG"_s}, 4)};
    // Four failing sources use up all three places, so the fourth source and the campaign both
    // drop out.
    const QList<SourceStatus> four{status(u"meta"_s, u"error"_s), status(u"google_ads"_s, u"error"_s),
                                   status(u"ga4"_s, u"error"_s), status(u"fulfilment"_s, u"error"_s)};
    EXPECT_EQ(texts(ChangeNotes::make(four, campaigns, u"USD"_s)),
              (QStringList{u"Meta Ads has a sync problem"_s, u"Google Ads has a sync problem"_s,
                           u"Google Analytics has a sync problem"_s}));
    // Two sources leave one place, which goes to the campaign after them. This shows that "Best"
    // does earn a note and was missing above only because of the limit.
    EXPECT_EQ(texts(ChangeNotes::make(four.mid(0, 2), campaigns, u"USD"_s)),
              (QStringList{u"Meta Ads has a sync problem"_s, u"Google Ads has a sync problem"_s,
                           u"\u201CBest\u201D is your strongest campaign at 4.00\u00D7"_s}));
}
