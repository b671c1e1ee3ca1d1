/*
 * Checks how the sidebar's sales line is made, converted, kept and dropped. A load takes the
 * business's zone and currency from the readiness answer, reads the metrics, and needs exchange
 * rates only when the display currency differs from the business's own. A failed reload may leave
 * the old line standing, depending on its age and on the calendar day in the business's zone. Held
 * answers let the tests finish overlapping loads in a chosen order.
 */
#include "shell/SidebarSalesStore.h"

#include "kit/Error.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace std::chrono_literals;

namespace {

const QString metricsPath = u"/overview/metrics"_s;
const QString readinessPath = u"/brain/recovery/readiness"_s;
const QString ratesPath = u"/fx/rates"_s;

// The three strings go in with one arg call, so a marker inside one of them would not be replaced
// by the next.
QByteArray readiness(const QString &brand, const QString &zone, const QString &currency)
{
    return uR"({"data":{"brand_id":"%1","timezone":"%2","currency":"%3","sources":[]}})"_s.arg(brand, zone, currency)
        .toUtf8();
}

// With storeSales false the revenue source is meta while the commerce source stays shopify, and
// the figure then no longer counts as store sales. The number is written with QString's default of
// six significant digits, so 168420 survives but a longer figure would be rounded.
QByteArray metrics(const QString &brand, double revenue, bool storeSales = true)
{
    return uR"({"data":{"revenue":{"value":%1,"change":12.6},"spend":{"value":4000}},)"
           R"("meta":{"brand_id":"%2","commerce":{"source":"shopify","connected":true},)"
           R"("revenue_source":"%3","revenue_authoritative":true}})"_s.arg(revenue)
               .arg(brand, storeSales ? u"shopify"_s : u"meta"_s)
               .toUtf8();
}

// There is no JPY here; the conversion test uses it as the target without a rate.
const QByteArray rates =
    R"({"data":{"base":"USD","rates":{"USD":1,"INR":83.47,"EUR":0.9312},"updated_at":"2024-01-15T00:00:00Z"}})";

class SidebarSalesStoreTest : public ::testing::Test
{
protected:
    SidebarSalesStoreTest()
    {
        api.answer(readinessPath, readiness(u"b1"_s, u"Asia/Kolkata"_s, u"INR"_s));
        api.answer(metricsPath, metrics(u"b1"_s, 168420));
        api.answer(ratesPath, rates);
    }

    void load(std::optional<QString> brand = u"b1"_s) { test::runTask(store.load(std::move(brand))); }
    // Readiness goes on answering, so the business's zone is still known when the metrics fail.
    void failMetrics() { api.fail(metricsPath, std::make_exception_ptr(URLError(URLError::Code::timedOut))); }
    QString value() const { return store.line() ? store.line()->value : u"(no line)"_s; }

    test::FakeAPI api;
    test::MemoryDefaults defaults;
    test::ManualClock clock{QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC)};
    std::optional<QString> display;
    // Declared last because it is built from the members above and must be destroyed before them.
    // The lambda reads display when called, so a test can change the currency between loads.
    SidebarSalesStore store{api, std::make_shared<ExchangeRateStore>(&defaults, clock), [this] { return display; },
                            clock};
};

} // namespace

TEST(SidebarSalesLineTest, ShowsStoreSalesOnlyAndMarksConvertedFigures)
{
    MetricsMeta trusted;
    trusted.commerce = CommerceMeta{u"shopify"_s, std::nullopt, true};
    trusted.revenueSource = u"shopify"_s;
    MetricsData data;
    data.revenue = MetricValue{1234.4, 5.5, std::nullopt, std::nullopt};

    struct Case
    {
        const char *name;
        PopoverMetrics::Result result;
        SidebarSalesLine expected;
    };
    MetricsData noChange = data;
    noChange.revenue->change.reset();
    const QString label = u"Today's sales"_s;
    // 1234.4 is shown as 1,234 and a change of 5.5 as +6%. The code is normalised, so "inr"
    // becomes INR, while "bad!" is no currency code and leaves none.
    const Case cases[] = {
        {"own currency", {data, trusted, u"inr"_s, false}, {label, u"₹1,234"_s, u"+6%"_s, u"INR"_s, false}},
        {"converted", {data, trusted, u"EUR"_s, true}, {label, u"≈€1,234"_s, u"+6%"_s, u"EUR"_s, true}},
        {"no change", {noChange, trusted, u"USD"_s, false}, {label, u"$1,234"_s, std::nullopt, u"USD"_s, false}},
        {"not store sales, converted",
         {data, std::nullopt, u"EUR"_s, true},
         {label, u"—"_s, std::nullopt, u"EUR"_s, false}},
        {"no revenue", {MetricsData{}, trusted, u"bad!"_s, true}, {label, u"—"_s, std::nullopt, std::nullopt, true}},
    };
    // The two dashes differ in their last flag: a figure that is not store sales loses the
    // converted mark, a missing revenue keeps it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SidebarSalesLine::make(c.result), c.expected);
    }
}

TEST(SidebarSalesDayTest, IsTheCalendarDayInTheZoneWithoutPadding)
{
    // 20:00 UTC is 01:30 on the 9th in Kolkata and 15:00 on the 8th in New York, so the same
    // instant gives two days.
    const QDateTime lateUTC(QDate(2024, 3, 8), QTime(20, 0), Qt::UTC);
    EXPECT_EQ(SidebarSalesStore::day(lateUTC, QTimeZone("Asia/Kolkata")), u"2024-3-9"_s);
    EXPECT_EQ(SidebarSalesStore::day(lateUTC, QTimeZone("America/New_York")), u"2024-3-8"_s);
}

TEST_F(SidebarSalesStoreTest, LoadsTodaysSalesInTheBusinessCurrency)
{
    load();
    ASSERT_TRUE(store.line());
    EXPECT_EQ(store.line()->value, u"₹1,68,420"_s);
    EXPECT_EQ(store.line()->currencyCode, u"INR"_s);
    EXPECT_EQ(store.shownBrand(), u"b1"_s);
    EXPECT_EQ(api.reads(ratesPath), 0);
    // Today in the business's zone.
    const auto &query = api.requests.last().query;
    EXPECT_EQ(api.requests.last().path, metricsPath);
    EXPECT_EQ(query.value(u"brand_id"_s), u"b1"_s);
}

TEST_F(SidebarSalesStoreTest, ConvertsIntoTheDisplayCurrencyWhenARateIsAtHand)
{
    display = u"EUR"_s;
    load();
    // 168420 / 83.47 is about 2017.73 dollars, and times 0.9312 about 1878.91 euros, shown as
    // 1,879. The sign in front marks it as converted.
    EXPECT_EQ(value(), u"≈€1,879"_s);
    EXPECT_EQ(store.line()->currencyCode, u"EUR"_s);

    display = u"INR"_s;
    // The EUR load has already read the rates, so the check below compares counts instead of
    // expecting zero.
    const int ratesRead = api.reads(ratesPath);
    load();
    EXPECT_EQ(value(), u"₹1,68,420"_s) << "the business's own currency";
    EXPECT_EQ(api.reads(ratesPath), ratesRead);

    display = u"JPY"_s;
    load();
    EXPECT_EQ(value(), u"₹1,68,420"_s) << "no rate for the target";
    EXPECT_FALSE(store.line()->approximate);
}

TEST_F(SidebarSalesStoreTest, ConvertedFiguresThatAreNotStoreSalesShowADash)
{
    api.answer(metricsPath, metrics(u"b1"_s, 168420, false));
    display = u"EUR"_s;
    load();
    EXPECT_EQ(value(), u"—"_s);
    EXPECT_EQ(store.line()->change, std::nullopt);
}

TEST_F(SidebarSalesStoreTest, AFailedReloadKeepsARecentLineOfTheSameDayOnly)
{
    struct Case
    {
        const char *name;
        QDateTime loadedAt;
        std::chrono::milliseconds later;
        bool kept;
    };
    const QDateTime noon(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    // 18:30 UTC is midnight in Kolkata.
    const QDateTime beforeMidnight(QDate(2024, 1, 15), QTime(18, 25), Qt::UTC);
    // The age limit is exclusive: 1799 s keeps the line and 1800 s does not. In the last case
    // 23:55 in Kolkata becomes 00:05, so a line only ten minutes old is dropped for belonging to
    // yesterday.
    const Case cases[] = {
        {"20 minutes later", noon, 20min, true},
        {"29:59 later", noon, 1799s, true},
        {"30 minutes later", noon, 30min, false},
        {"31 minutes later", noon, 31min, false},
        {"past the business's midnight", beforeMidnight, 10min, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the metrics failing, so the good answer has to be set again.
        api.answer(metricsPath, metrics(u"b1"_s, 168420));
        clock.setNow(c.loadedAt);
        load();
        ASSERT_TRUE(store.line());
        clock.advance(c.later);
        failMetrics();
        load();
        EXPECT_EQ(store.line().has_value(), c.kept);
        store.clearLine();
    }
}

TEST_F(SidebarSalesStoreTest, AnotherBusinessOrNoneClearsTheLineAtOnce)
{
    load();
    ASSERT_TRUE(store.line());
    api.hold(metricsPath);
    auto other = store.load(u"b2"_s);
    // Lets the load for b2 get under way while its metrics are held, so the line has to go before
    // any answer arrives.
    test::drainEvents();
    EXPECT_EQ(store.line(), std::nullopt) << "cleared when the other business's load starts";

    api.stopHolding();
    api.answer(readinessPath, readiness(u"b1"_s, u"Asia/Kolkata"_s, u"INR"_s));
    load();
    ASSERT_TRUE(store.line());
    load(std::nullopt);
    EXPECT_EQ(store.line(), std::nullopt);
    EXPECT_EQ(store.shownBrand(), std::nullopt);
}

TEST_F(SidebarSalesStoreTest, AnOvertakenLoadChangesNothing)
{
    load();
    api.hold(metricsPath);
    auto first = store.load(u"b1"_s);
    auto second = store.load(u"b1"_s);
    test::drainEvents();
    // Two loads for the same business make two requests; the second does not join the first.
    ASSERT_EQ(api.heldCount(), 2);

    api.held(1).answer(metrics(u"b1"_s, 500));
    test::runTask(std::move(second));
    EXPECT_EQ(value(), u"₹500"_s);

    // The older load fails after the newer one: the line stays.
    api.held(0).fail(std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    test::runTask(std::move(first));
    EXPECT_EQ(value(), u"₹500"_s);

    // And an older success is dropped just the same.
    auto third = store.load(u"b1"_s);
    auto fourth = store.load(u"b1"_s);
    test::drainEvents();
    // The indexes run on from the first pair: 2 belongs to the third load and 3 to the fourth.
    api.held(3).answer(metrics(u"b1"_s, 700));
    api.held(2).answer(metrics(u"b1"_s, 900));
    test::runTask(std::move(fourth));
    test::runTask(std::move(third));
    EXPECT_EQ(value(), u"₹700"_s);
}

TEST_F(SidebarSalesStoreTest, AnAnswerForAnotherBusinessIsAFailure)
{
    // The load asks for b1 but the answer's meta names b9. Accepting it would show one business's
    // sales under another.
    api.answer(metricsPath, metrics(u"b9"_s, 168420));
    load();
    EXPECT_EQ(store.line(), std::nullopt);
}

TEST_F(SidebarSalesStoreTest, WithoutAContextTheDayIsTheLocalOne)
{
    // A failed readiness read does not stop the load; the line still appears, only without a
    // currency code.
    api.fail(readinessPath, std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    load();
    ASSERT_TRUE(store.line());
    EXPECT_EQ(store.line()->currencyCode, std::nullopt);
    // No zone in use passes midnight between 12:00 and 12:10 UTC, so the result does not depend on
    // where the test runs.
    clock.advance(10min);
    failMetrics();
    load();
    EXPECT_TRUE(store.line()) << "kept: same local day, 10 minutes old";
}

TEST_F(SidebarSalesStoreTest, ALoadOutlivesItsStoreSafely)
{
    display = u"EUR"_s;
    // The rates are handed over without keeping a pointer here, so once the store is gone only the
    // running load can keep them alive.
    auto owned = std::make_unique<SidebarSalesStore>(
        api, std::make_shared<ExchangeRateStore>(&defaults, clock), [this] { return display; }, clock);
    api.hold(metricsPath);
    auto load = owned->load(u"b1"_s);
    test::drainEvents();
    ASSERT_EQ(api.heldCount(), 1);
    // The metrics are still held, so the rest of the load runs without its store and must not
    // touch the store's members.
    owned.reset();
    api.held(0).answer(metrics(u"b1"_s, 500));
    test::runTask(std::move(load));
    EXPECT_EQ(api.reads(ratesPath), 1) << "the conversion ran on the load's own rates";
}
