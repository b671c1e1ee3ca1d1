/*
 * Checks how ExchangeRateStore combines reads of /fx/rates with a table saved in defaults. A table
 * the store has read itself is fresh for six hours. After that a good read replaces and saves it,
 * while a failed one leaves the old table in service. The tests move a ManualClock and count
 * requests to tell a read from a table already held.
 */
#include "metrics/ExchangeRateStore.h"

#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace kivo;

namespace {

const QByteArray ratesAnswer = R"({"data": {"base": "USD", "rates": {"INR": 83.5}, "updated_at": "t1"}})";
const QByteArray newerAnswer = R"({"data": {"base": "USD", "rates": {"INR": 84}, "updated_at": "t2"}})";

// The answer lists no rate for USD; as the base it gets 1.0 in the table.
const ExchangeTable firstTable{{{u"USD"_s, 1.0}, {u"INR"_s, 83.5}}, u"t1"_s};
const ExchangeTable newerTable{{{u"USD"_s, 1.0}, {u"INR"_s, 84.0}}, u"t2"_s};

// Every test gets its own api, defaults and clock. Stores are locals of the test body, so they are
// destroyed before the members they were given.
class ExchangeRateStoreTest : public ::testing::Test
{
protected:
    std::optional<ExchangeTable> tableOf(ExchangeRateStore &store) { return test::runTask(store.table(api)); }

    // Counts failed reads as well as successful ones.
    qsizetype reads() const { return api.requests.size(); }

    void failReads() { api.fail(u"/fx/rates"_s, std::make_exception_ptr(SessionError::notReady())); }

    test::FakeAPI api;
    test::MemoryDefaults defaults;
    test::ManualClock clock;
};

} // namespace

TEST_F(ExchangeRateStoreTest, ServesAReadTableForSixHours)
{
    api.answer(u"/fx/rates"_s, ratesAnswer);
    ExchangeRateStore store(&defaults, clock);
    EXPECT_EQ(tableOf(store), firstTable);
    EXPECT_EQ(api.requests.value(0).path, u"/fx/rates"_s);
    EXPECT_TRUE(api.requests.value(0).query.isEmpty());
    EXPECT_EQ(store.readAt(), clock.now());

    api.answer(u"/fx/rates"_s, newerAnswer);
    // At 5:59 the table is still fresh. The extra minute below brings its age to exactly six
    // hours, which already counts as old.
    clock.advance(5h + 59min);
    EXPECT_EQ(tableOf(store), firstTable);
    EXPECT_EQ(reads(), 1);

    clock.advance(1min);
    EXPECT_EQ(tableOf(store), newerTable);
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(ExchangeRateStore::savedTable(defaults), newerTable);
}

TEST_F(ExchangeRateStoreTest, AFailedReadServesTheOldTableAndTriesAgainNextTime)
{
    api.answer(u"/fx/rates"_s, ratesAnswer);
    ExchangeRateStore store(&defaults, clock);
    tableOf(store);
    const auto firstRead = store.readAt();

    clock.advance(7h);
    failReads();
    EXPECT_EQ(tableOf(store), firstTable);
    EXPECT_EQ(tableOf(store), firstTable);
    // One good read and two failed ones. A failure does not start a new six-hour wait, and readAt
    // keeps the time of the last success.
    EXPECT_EQ(reads(), 3);
    EXPECT_EQ(store.readAt(), firstRead);

    // A table based on EUR is treated like a failed read, so neither the held nor the saved table
    // changes.
    api.answer(u"/fx/rates"_s, R"({"data": {"base": "EUR", "rates": {"INR": 90}}})");
    EXPECT_EQ(tableOf(store), firstTable);
    EXPECT_EQ(ExchangeRateStore::savedTable(defaults), firstTable);
}

TEST_F(ExchangeRateStoreTest, AClockThatWentBackCountsAsFresh)
{
    api.answer(u"/fx/rates"_s, ratesAnswer);
    ExchangeRateStore store(&defaults, clock);
    tableOf(store);
    // The table's age is now minus two days, which is below six hours, so no read is made.
    clock.setNow(clock.now().addDays(-2));
    EXPECT_EQ(tableOf(store), firstTable);
    EXPECT_EQ(reads(), 1);
}

TEST_F(ExchangeRateStoreTest, ANewStoreServesTheSavedTableUntilItsFirstReadSucceeds)
{
    defaults.setValue(ExchangeRateStore::defaultsKey, firstTable.storedForm());
    failReads();
    ExchangeRateStore store(&defaults, clock);
    // The saved table is held from construction on, before any read, as something to fall back on.
    EXPECT_EQ(store.heldTable(), firstTable);
    EXPECT_EQ(tableOf(store), firstTable);
    EXPECT_EQ(reads(), 1); // the saved table never counts as fresh

    api.answer(u"/fx/rates"_s, newerAnswer);
    EXPECT_EQ(tableOf(store), newerTable);
}

TEST_F(ExchangeRateStoreTest, UnreadableSavedDataIsIgnoredAndLeftInPlace)
{
    const QJsonValue garbage(u"not a table"_s);
    defaults.setValue(ExchangeRateStore::defaultsKey, garbage);
    // With no readable table saved and no successful read, the store has nothing to serve and
    // gives an empty optional.
    failReads();
    ExchangeRateStore store(&defaults, clock);
    EXPECT_EQ(tableOf(store), std::nullopt);
    EXPECT_EQ(ExchangeRateStore::savedTable(defaults), std::nullopt);
    EXPECT_EQ(defaults.value(ExchangeRateStore::defaultsKey), garbage);
}

TEST_F(ExchangeRateStoreTest, WithoutDefaultsNothingIsKept)
{
    defaults.setValue(ExchangeRateStore::defaultsKey, firstTable.storedForm());
    api.answer(u"/fx/rates"_s, newerAnswer);
    // A null pointer turns off both directions: the saved table is not loaded, and the new one
    // does not overwrite it.
    ExchangeRateStore store(nullptr, clock);
    EXPECT_EQ(store.heldTable(), std::nullopt);
    EXPECT_EQ(tableOf(store), newerTable);
    EXPECT_EQ(ExchangeRateStore::savedTable(defaults), firstTable);
}

TEST_F(ExchangeRateStoreTest, TwoStoresShareTheSavedTableButNotTheirAge)
{
    api.answer(u"/fx/rates"_s, ratesAnswer);
    ExchangeRateStore first(&defaults, clock);
    tableOf(first);
    ExchangeRateStore second(&defaults, clock);
    EXPECT_EQ(second.heldTable(), firstTable);
    // The second store takes over the table but no read time, so its first call reads again
    // although the clock has not moved.
    EXPECT_EQ(second.readAt(), std::nullopt);
    tableOf(second);
    EXPECT_EQ(reads(), 2);
}
