// The Ads strip, Insights and the Brain each count the suggestions that wait for the owner,
// from three answers of the service; read from the stand-in, the three agree, before a
// decision and after it.
#include "ads/AdsExtras.h"
#include "insights/InsightsScreenData.h"
#include "insights/SuggestionReview.h"
#include "kit/StateLog.h"
#include "ledger/BrainStore.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/StandInAPI.h"

#include "StandInService.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::test;

TEST(WaitingSuggestionsTest, TheAdsStripInsightsAndTheBrainCountAlikeBeforeAndAfterARejection)
{
    const auto service = startStandIn();
    ASSERT_TRUE(service);
    StandInAPI api(*service, "asha.rao@example.com");
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    const QString brand = u"brand_northwind"_s;

    // The strip's count is the number its sentence opens with ("2 changes wait…"), none
    // without a sentence.
    const auto counts = [&] {
        StateLog states;
        const AdsExtras extras = runTask(AdsExtras::fetch(api, brand, states));
        const InsightsScreenData insights = runTask(InsightsScreenData::fetch(api, brand));
        BrainStore brain(api, clock);
        runTask(brain.load(brand));
        EXPECT_TRUE(extras.aiHealth && brain.crossCheck() && brain.page());
        if (!extras.aiHealth || !brain.crossCheck() || !brain.page())
            return std::vector<qint64>();
        std::vector<qint64> found{extras.aiHealth->pending.value_or(u"0"_s).section(u' ', 0, 0).toLongLong(),
                                  insights.view.pendingCount, brain.crossCheck()->waiting,
                                  brain.page()->whatCounts.value(u"waiting"_s)};
        // The log's own rows under "Waiting".
        runTask(brain.setFilters({u"waiting"_s, QString(), QString()}));
        found.push_back(brain.page() ? brain.page()->rows.size() : -1);
        return found;
    };
    EXPECT_EQ(counts(), std::vector<qint64>(5, 2));

    const InsightsDisplay::Proposal waiting{u"prp_31208_2"_s, 1, InsightsDisplay::Proposal::Review::pendingReview};
    const auto refused = runTask(
        SuggestionReview::submit(api, brand, waiting, SuggestionReview::Decision::rejected, u"Not this month"_s));
    ASSERT_FALSE(refused) << refused->toStdString();
    EXPECT_EQ(counts(), std::vector<qint64>(5, 1));
}
