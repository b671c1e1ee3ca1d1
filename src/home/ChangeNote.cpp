/*
 * Makes a short list of notes from the state of the data sources and the figures of the campaigns.
 * Source notes come first, in the order given, then the campaign that spends without sales, then
 * the strongest one. The list is cut from the end, so three source notes leave no room for a
 * campaign.
 */
#include "home/ChangeNote.h"

#include "home/FigureText.h"
#include "kit/LocalizedText.h"
#include "metrics/Money.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::ChangeNotes {

namespace {

constexpr qsizetype maxNotes = 3;

ChangeNote attention(const QString &text)
{
    return {ChangeNote::Kind::attention, text};
}

// Gives at most one note per source. A state without a matching case, such as a missing source
// that is not required, gives none.
std::optional<ChangeNote> sourceNote(const SourceStatus &status)
{
    const QString name = status.displayName();
    if (status.state == u"error"_s)
        return attention(localizedText(u"%@ has a sync problem"_s, {name}));
    if (status.state == u"stale"_s) {
        // An age beyond any integer reads like no age at all.
        const auto hours = status.ageHours ? FigureText::roundedWhole(*status.ageHours) : std::nullopt;
        if (!hours)
            return attention(localizedText(u"%@ hasn't updated recently"_s, {name}));
        // Hours run up to 47, so the count in days starts at two: 48 / 24 is 2. The division drops
        // the rest, and 71 hours still read as 2 days.
        if (*hours <= 47)
            return attention(localizedText(u"%@ hasn't updated in %@ hours"_s, {name, QString::number(*hours)}));
        return attention(localizedText(u"%@ hasn't updated in %@ days"_s, {name, QString::number(*hours / 24)}));
    }
    if (status.state == u"missing"_s && status.required) {
        if (status.source == u"shopify"_s)
            return attention(localizedText(u"Connect your store to complete your numbers"_s));
        return attention(localizedText(u"Connect %@ to complete your numbers"_s, {name}));
    }
    if (status.state == u"current"_s && status.noRecentDelivery) {
        if (status.source == u"meta"_s || status.source == u"google_ads"_s)
            return attention(localizedText(u"%@ is up to date, but no ads have run recently"_s, {name}));
        if (status.source == u"shopify"_s)
            return attention(localizedText(u"%@ is up to date, but no new orders came in recently"_s, {name}));
    }
    return std::nullopt;
}

// The first campaign with the flag whose figure is largest.
const CampaignRecord *largest(const QList<CampaignRecord> &campaigns, const QString &flag,
                              double CampaignRecord::*figure)
{
    // The result points into the given list, which must stay unchanged while it is used; it is
    // null if no campaign has the flag. The figure is a pointer to a member, so one loop can rank
    // by spend or by roas.
    const CampaignRecord *best = nullptr;
    for (const auto &campaign : campaigns) {
        if (campaign.flags.contains(flag) && (!best || campaign.*figure > best->*figure))
            best = &campaign;
    }
    return best;
}

} // namespace

QList<ChangeNote> make(const QList<SourceStatus> &sources, const QList<CampaignRecord> &campaigns,
                       const std::optional<QString> &currency)
{
    QList<ChangeNote> notes;
    for (const auto &status : sources) {
        if (auto note = sourceNote(status))
            notes.append(*note);
    }

    QList<CampaignRecord> active;
    // The total has to be complete before a campaign can be measured against it, hence the two
    // passes.
    double total = 0;
    for (const auto &campaign : campaigns) {
        if (campaign.status == u"active"_s) {
            active.append(campaign);
            total += campaign.spend;
        }
    }
    // Campaigns below one percent of the active spend are too small to single out.
    QList<CampaignRecord> eligible;
    // With a total of zero nothing is eligible; without this check, campaigns with no spend would
    // pass, as 0 >= 0 holds.
    if (total > 0) {
        for (const auto &campaign : active) {
            // Of a total of 1000, a campaign with 15 stays and one with 5 is left out.
            if (campaign.spend >= 0.01 * total)
                eligible.append(campaign);
        }
    }
    if (const auto *losing = largest(eligible, u"ZERO_PURCHASES"_s, &CampaignRecord::spend)) {
        notes.append(attention(localizedText(u"\u201C%@\u201D has spent %@ with no sales"_s,
                                             {losing->name, Money::format(losing->spend, currency, 0)})));
    }
    if (const auto *strongest = largest(eligible, u"STRONG"_s, &CampaignRecord::roas)) {
        notes.append({ChangeNote::Kind::good, localizedText(u"\u201C%@\u201D is your strongest campaign at %@"_s,
                                                            {strongest->name, FigureText::times(strongest->roas)})});
    }
    // Checked first because resize would pad a shorter list with empty notes.
    if (notes.size() > maxNotes)
        notes.resize(maxNotes);
    return notes;
}

} // namespace kivo::ChangeNotes
