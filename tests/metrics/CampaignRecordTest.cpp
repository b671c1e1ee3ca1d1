/*
 * Checks which faults the two decoders fill in and which make them throw. Optional campaign fields
 * fall back to defaults, while a campaign's name and spend and both Google figures are required.
 */
#include "metrics/CampaignRecord.h"
#include "kit/DecodingError.h"
#include "metrics/GoogleSummary.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

TEST(CampaignRecordTest, FillsOptionalFieldsWithDefaults)
{
    // Winter shows the fallbacks. Values of the wrong type are not converted, so the text "2"
    // gives a roas of 0, and one flag that is not text empties the whole flag list.
    const auto campaigns = CampaignRecord::decodeList(R"({"data": [
        {"name": "Summer", "status": "ACTIVE", "spend": 120.5, "roas": 2.5, "purchases": 4, "flags": ["winner", "new"]},
        {"name": "Winter", "status": 3, "spend": 0, "roas": "2", "purchases": true, "flags": ["a", 1]}
    ]})");
    EXPECT_EQ(campaigns, (QList<CampaignRecord>{
                             {u"Summer"_s, u"ACTIVE"_s, 120.5, 2.5, 4, {u"winner"_s, u"new"_s}},
                             {u"Winter"_s, u"unknown"_s, 0, 0, 0, {}},
                         }));
}

TEST(CampaignRecordTest, ACampaignWithoutNameOrSpendFailsTheList)
{
    // One bad campaign loses the whole list, and so does a missing data array. An empty array is a
    // valid answer.
    for (const char *bad :
         {R"({"data": [{"name": "A"}]})", R"({"data": [{"spend": 1}]})", R"({"data": [{"name": "A", "spend": "1"}]})",
          R"({"data": [1]})", R"({"data": {}})", R"({})", "x"})
        EXPECT_THROW(CampaignRecord::decodeList(bad), DecodingError) << bad;
    EXPECT_TRUE(CampaignRecord::decodeList(R"({"data": []})").isEmpty());
}

TEST(GoogleSummaryTest, NeedsEveryLevelAndBothNumbers)
{
    EXPECT_EQ(GoogleSummary::decode(R"({"data": {"kpis": {"spend": 40, "roas": 2.5}}})"), (GoogleSummary{40, 2.5}));
    for (const char *bad : {R"({"data": {"kpis": {"spend": 40}}})", R"({"data": {"kpis": {"spend": 40, "roas": "2"}}})",
                            R"({"data": {"kpis": []}})", R"({"data": {}})", R"({})", "[]"})
        EXPECT_THROW(GoogleSummary::decode(bad), DecodingError) << bad;
}
