// Read or unread is each user's own: two people signed in to one business keep their own
// marks on the service, which the stand-in keeps as it does.
#include "alerts/AlertsCenter.h"
#include "alerts/AlertsSeenMemory.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/StandInAPI.h"

#include "StandInService.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::test;

TEST(ReadMarksTest, TwoUsersOfOneBusinessKeepTheirOwnReadMarks)
{
    // Each test user gets an API object signed in under their own address, against one running
    // service, so the marks can differ by user and by nothing else.
    const auto service = startStandIn();
    ASSERT_TRUE(service);
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    StandInAPI ashaAPI(*service, "asha.rao@example.com");
    StandInAPI bilalAPI(*service, "bilal.khan@example.com");
    AlertsSeenMemory ashaSeen, bilalSeen;
    AlertsCenter asha(ashaAPI, ashaSeen, nullptr, clock);
    AlertsCenter bilal(bilalAPI, bilalSeen, nullptr, clock);
    const QString brand = u"brand_saffron"_s;

    runTask(asha.load(brand));
    runTask(bilal.load(brand));
    // Asserted, not expected, since the later counts of 1 and 0 mean something only if both start
    // from the same two unread alerts.
    ASSERT_EQ(asha.unread(brand), 2);
    ASSERT_EQ(bilal.unread(brand), 2);

    runTask(asha.markRead(brand, {u"alt_01HZX4K2M9"_s}));
    EXPECT_EQ(asha.unread(brand), 1);
    // Bilal's centre still holds the list it loaded before Asha's mark. Without a new load the
    // count of 2 would come from that old list and prove nothing.
    runTask(bilal.load(brand));
    EXPECT_EQ(bilal.unread(brand), 2) << "another user's read marks are not his";

    // Now the other way round: he marks everything, and after both load again she still has her
    // one unread alert.
    runTask(bilal.markAllRead(brand));
    runTask(asha.load(brand));
    runTask(bilal.load(brand));
    EXPECT_EQ(asha.unread(brand), 1);
    EXPECT_EQ(bilal.unread(brand), 0);
    const auto unreadOf = [&](const AlertsCenter &center) {
        QStringList ids;
        const auto list = center.list(brand);
        for (const auto &alert : list->alerts) {
            if (!alert.read)
                ids.append(alert.id);
        }
        return ids;
    };
    // She marked one of the two unread ids, so the other is the one left.
    EXPECT_EQ(unreadOf(asha), QStringList{u"alt_01HZX1B7QF"_s});
    EXPECT_TRUE(unreadOf(bilal).isEmpty());
}
