/*
 * Follows a screen's state in two steps: snapshot, problem and loading flag become a status, and
 * status and snapshot together choose the layout. The tables spell out which input wins when
 * several apply. The last test fixes what equality means for statuses, which the comparisons in
 * the first table rely on.
 */
#include "kit/ScreenStatus.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(ScreenStatusTest, StoreStateBecomesStatus)
{
    const QString offline = u"You're offline."_s;
    struct Case
    {
        bool hasSnapshot;
        // No value means no failure; an empty string is a failure without words, so the two must
        // not be merged.
        std::optional<QString> problem;
        bool loading;
        ScreenStatus expected;
    };
    // A problem is looked at before the loading flag, and the snapshot then decides between stale
    // and failed. Without a problem a snapshot means ready, even during a load.
    const Case cases[] = {
        {true, offline, false, ScreenStatus::stale(offline)},
        // A failure counts even while the next load runs.
        {true, offline, true, ScreenStatus::stale(offline)},
        {false, offline, true, ScreenStatus::failed(offline)},
        {true, std::nullopt, true, ScreenStatus::ready()},
        {false, std::nullopt, true, ScreenStatus::firstLoad()},
        {false, std::nullopt, false, ScreenStatus::idle()},
        // An empty sentence is still a failure.
        {false, QString(), false, ScreenStatus::failed(QString())},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScreenStatus::of(c.hasSnapshot, c.problem, c.loading), c.expected)
            << c.hasSnapshot << c.problem.has_value() << c.loading;
    }
}

TEST(ScreenStatusTest, LayoutBySnapshotAndStatus)
{
    using Body = ScreenStatus::Body;
    const QString why = u"Kivo Ads didn't answer."_s;
    struct Case
    {
        ScreenStatus status;
        bool hasSnapshot;
        ScreenStatus::Layout expected;
    };
    // The first value of the expected layout is true for stale alone, with or without a snapshot.
    // Without a snapshot the body is progress except after a failure, so even ready and idle show
    // progress then.
    const Case cases[] = {
        {ScreenStatus::stale(why), true, {true, Body::content}},
        {ScreenStatus::stale(why), false, {true, Body::progress}},
        // A snapshot is shown whatever the status says.
        {ScreenStatus::failed(why), true, {false, Body::content}},
        {ScreenStatus::failed(why), false, {false, Body::failureNotice}},
        {ScreenStatus::ready(), true, {false, Body::content}},
        {ScreenStatus::ready(), false, {false, Body::progress}},
        {ScreenStatus::firstLoad(), false, {false, Body::progress}},
        {ScreenStatus::idle(), false, {false, Body::progress}},
        {ScreenStatus::idle(), true, {false, Body::content}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.status.layout(c.hasSnapshot), c.expected) << static_cast<int>(c.status.kind) << c.hasSnapshot;
    }
}

TEST(ScreenStatusTest, EqualityComparesReasonsOnlyWhereThereAreSome)
{
    EXPECT_EQ(ScreenStatus::stale(u"a"_s), ScreenStatus::stale(u"a"_s));
    EXPECT_NE(ScreenStatus::stale(u"a"_s), ScreenStatus::stale(u"b"_s));
    EXPECT_NE(ScreenStatus::stale(u"a"_s), ScreenStatus::failed(u"a"_s));
    // Ready carries no reason, so text left in that field must not make two ready statuses differ.
    EXPECT_EQ((ScreenStatus{ScreenStatus::Kind::ready, u"left over"_s}), ScreenStatus::ready());
    EXPECT_NE(ScreenStatus::idle(), ScreenStatus::firstLoad());
}
