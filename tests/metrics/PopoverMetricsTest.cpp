/*
 * Runs PopoverMetrics against a fake backend and checks which requests it sends, which currency
 * the totals end up in and which failures it passes on. The fixture's fetch() hands the fake API,
 * a context cache, a manual clock and an optional conversion to the code under test; all() does
 * the same for businesses a and b. A business's readiness answer supplies its currency and time
 * zone, its metrics answer the spend. The context cache lives as long as one test, so a test that
 * changes a business's currency midway has to replace the cache first.
 */
#include "metrics/PopoverMetrics.h"

#include "kit/DecodingError.h"
#include "session/SessionError.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

// A backend of several businesses: each has a currency (or no verified context) and
// a spend figure (or a failing metrics read). Every request is recorded.
class BusinessesAPI : public APIReading
{
public:
    struct Business
    {
        std::optional<QString> currency; // none: the readiness read fails
        double spend = 0;
        std::exception_ptr metricsError;
        QByteArray metricsAnswer; // replaces the usual answer when set
    };

    // Records the request before answering, so reads that fail are counted too. An exception from
    // answer() is kept in the task and reaches the caller when it awaits.
    QCoro::Task<APIResponse> response(QString path, QueryItems query) override
    {
        requests.append({path, query});
        co_return answer(path, query.value(u"brand_id"_s));
    }

    static Business business(std::optional<QString> currency, double spend, std::exception_ptr metricsError = nullptr,
                             QByteArray metricsAnswer = {})
    {
        return {std::move(currency), spend, std::move(metricsError), std::move(metricsAnswer)};
    }

    QMap<QString, Business> businesses;
    std::optional<QByteArray> rates;
    QList<std::pair<QString, QueryItems>> requests;

    QStringList paths() const
    {
        QStringList list;
        // A request without brand_id leaves nothing after the space, so a rates read is listed as
        // "/fx/rates " with the space at its end.
        for (const auto &request : requests)
            list.append(request.first + u' ' + request.second.value(u"brand_id"_s));
        return list;
    }

private:
    // Picks the answer by path. The rates read needs no business and fails with 503 while no rates
    // are set. For metrics, a set error wins over a set answer, which wins over the usual spend
    // body.
    APIResponse answer(const QString &path, const QString &brandID)
    {
        if (path == u"/fx/rates"_s) {
            if (!rates)
                throw SessionError::http(503);
            return {*rates, std::nullopt};
        }
        // An id that is not in the map gives a default Business, which has no currency, so its
        // readiness read fails with 500.
        const Business business = businesses.value(brandID);
        if (path == u"/brain/recovery/readiness"_s) {
            if (!business.currency)
                throw SessionError::http(500);
            const QJsonObject data{
                {u"brand_id"_s, brandID}, {u"timezone"_s, u"Asia/Kolkata"_s}, {u"currency"_s, *business.currency}};
            return {QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson(), std::nullopt};
        }
        if (business.metricsError)
            std::rethrow_exception(business.metricsError);
        if (!business.metricsAnswer.isEmpty())
            return {business.metricsAnswer, std::nullopt};
        // The meta names the business but says nothing of where revenue comes from; such sales are
        // expected not to count as authoritative.
        const QJsonObject meta{{u"brand_id"_s, brandID}};
        const QJsonObject data{{u"spend"_s, QJsonObject{{u"value"_s, business.spend}}}};
        return {QJsonDocument(QJsonObject{{u"data"_s, data}, {u"meta"_s, meta}}).toJson(), std::nullopt};
    }
};

QList<Brand> brandsOf(const QStringList &ids)
{
    QList<Brand> brands;
    for (const QString &id : ids)
        brands.append(Brand{id, id, std::nullopt, std::nullopt});
    return brands;
}

// Tells whether run ends in an E or a type derived from it. A normal return and any other
// exception both give false, so a wrong error fails the check without escaping from the test.
template<typename E>
bool throwsA(const std::function<void()> &run)
{
    try {
        run();
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

class PopoverMetricsTest : public ::testing::Test
{
protected:
    PopoverMetrics::Result fetch(const QString &selection, const QStringList &brandIDs,
                                 std::optional<PopoverMetrics::Conversion> conversion = std::nullopt,
                                 MetricPeriod period = MetricPeriod::today)
    {
        return test::runTask(
            PopoverMetrics::fetch(api, selection, brandsOf(brandIDs), period, contexts, conversion, clock));
    }

    PopoverMetrics::Result all(std::optional<PopoverMetrics::Conversion> conversion = std::nullopt)
    {
        return fetch(PopoverMetrics::allBrandsSelection, {u"a"_s, u"b"_s}, conversion);
    }

    PopoverMetrics::Conversion convert(std::optional<QString> preferred, std::optional<QString> viewer = std::nullopt)
    {
        // Hands out a pointer to the fixture's store, so the conversions of one test share the
        // rates it holds and must not outlive the fixture.
        return {preferred, viewer, &rates};
    }

    BusinessesAPI api;
    BusinessContexts contexts;
    test::ManualClock clock{QDateTime(QDate(2024, 3, 1), QTime(19, 0), Qt::UTC)};
    // Members are built in the order they are declared, so clock has to stay above the store that
    // is built with it.
    ExchangeRateStore rates{nullptr, clock};
};

// Rates are units per dollar: 800 INR / 80 = 10 USD, and 10 USD * 0.5 = 5 EUR. EUR and AED have
// the same rate, which makes the factor between them exactly 1.
const QByteArray ratesAnswer = R"({"data": {"base": "USD", "rates": {"INR": 80, "EUR": 0.5, "AED": 0.5}}})";

} // namespace

TEST_F(PopoverMetricsTest, SingleReadsInTheBusinessZoneWithItsCurrency)
{
    api.businesses[u"a"_s] = BusinessesAPI::business(u"INR"_s, 100);
    const auto today = test::runTask(PopoverMetrics::single(api, u"a"_s, MetricPeriod::today, contexts, clock));
    EXPECT_EQ(today.data.spend->value, 100);
    EXPECT_EQ(today.currency, u"INR"_s);
    EXPECT_FALSE(today.converted);
    EXPECT_FALSE(today.meta->salesAreAuthoritative());
    // The readiness read comes first, the metrics read second. A wrong count has to stop the test
    // here, as the next lines index the list.
    ASSERT_EQ(api.requests.size(), 2);
    EXPECT_EQ(api.requests[1].first, u"/overview/metrics"_s);
    EXPECT_EQ(api.requests[1].second, (QueryItems{{u"brand_id"_s, u"a"_s}, {u"days"_s, u"1"_s}}));

    // 19:00 UTC on 1 March is already 2 March in India: its yesterday is 1 March.
    test::runTask(PopoverMetrics::single(api, u"a"_s, MetricPeriod::yesterday, contexts, clock));
    EXPECT_EQ(api.requests.size(), 3); // the context is read once
    EXPECT_EQ(
        api.requests[2].second,
        (QueryItems{{u"brand_id"_s, u"a"_s}, {u"start_date"_s, u"2024-03-01"_s}, {u"end_date"_s, u"2024-03-01"_s}}));
}

TEST_F(PopoverMetricsTest, SingleWithoutContextHasNoCurrency)
{
    // With no currency the readiness read fails with 500; the figures must still come through,
    // just without a currency.
    api.businesses[u"a"_s] = BusinessesAPI::business(std::nullopt, 100);
    const auto result = test::runTask(PopoverMetrics::single(api, u"a"_s, MetricPeriod::week, contexts, clock));
    EXPECT_EQ(result.currency, std::nullopt);
    EXPECT_EQ(result.data.spend->value, 100);
}

TEST_F(PopoverMetricsTest, SingleRejectsAnswersOfAnotherBusiness)
{
    // Swaps the fake's answer at once but returns the read to run later, so a returned function
    // has to run before the next readWith() call.
    const auto readWith = [this](const char *answer) {
        api.businesses[u"a"_s] = BusinessesAPI::business(u"INR"_s, 0, nullptr, answer);
        return [this] { test::runTask(PopoverMetrics::single(api, u"a"_s, MetricPeriod::today, contexts, clock)); };
    };
    // Accepts just badServerResponse: a URLError with another code, another exception or a normal
    // return gives false.
    const auto badAnswer = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const URLError &error) {
            return error.code() == URLError::Code::badServerResponse;
        } catch (...) {
        }
        return false;
    };
    // The first three answers name business b, name none, and carry the meta inside data instead
    // of beside it. The last one names the right business but has a list for data, so it gets past
    // the identity check and fails in decoding.
    EXPECT_TRUE(badAnswer(readWith(R"({"data": {"spend": {"value": 1}}, "meta": {"brand_id": "b"}})")));
    EXPECT_TRUE(badAnswer(readWith(R"({"data": {"spend": {"value": 1}}, "meta": {}})")));
    EXPECT_TRUE(badAnswer(readWith(R"({"data": {"spend": {"value": 1}, "meta": {"brand_id": "a"}}})")));
    EXPECT_TRUE(throwsA<DecodingError>(readWith(R"({"data": [], "meta": {"brand_id": "a"}})")));
}

TEST_F(PopoverMetricsTest, OneBusinessConvertsOnlyWhenAFactorIsAtHand)
{
    api.businesses[u"a"_s] = BusinessesAPI::business(u"INR"_s, 800);
    api.rates = ratesAnswer;

    const auto unconverted = fetch(u"a"_s, {});
    EXPECT_EQ(unconverted.currency, u"INR"_s);
    EXPECT_FALSE(unconverted.converted);

    const auto own = fetch(u"a"_s, {}, convert(u" inr"_s));
    EXPECT_EQ(own.data.spend->value, 800);
    EXPECT_FALSE(own.converted);
    // Neither fetch needed a rate: the first had no conversion, and the second asked for the
    // currency the business already has, apart from a space and letter case.
    EXPECT_FALSE(api.paths().contains(u"/fx/rates "_s));

    const auto dollars = fetch(u"a"_s, {}, convert(u"usd"_s));
    // 800 INR / 80 = 10 USD.
    EXPECT_EQ(dollars.data.spend->value, 10);
    EXPECT_EQ(dollars.currency, u"USD"_s);
    EXPECT_TRUE(dollars.converted);
}

TEST_F(PopoverMetricsTest, OneBusinessStaysInItsCurrencyWithoutAFactor)
{
    api.businesses[u"a"_s] = BusinessesAPI::business(u"INR"_s, 800);
    api.rates = R"({"data": {"base": "USD", "rates": {"EUR": 0.5}}})";
    // The table arrives but lacks INR, so there is no factor, and the amount keeps its own
    // currency instead of just getting a new label.
    const auto result = fetch(u"a"_s, {}, convert(u"USD"_s));
    EXPECT_EQ(result.currency, u"INR"_s);
    EXPECT_EQ(result.data.spend->value, 800);
    EXPECT_FALSE(result.converted);

    api.businesses[u"x"_s] = BusinessesAPI::business(std::nullopt, 5);
    // Without a known currency of its own there is nothing to convert from, whatever the table
    // holds.
    EXPECT_FALSE(fetch(u"x"_s, {}, convert(u"USD"_s)).converted);
}

TEST_F(PopoverMetricsTest, AFactorOfExactlyOneStillCountsAsConverted)
{
    api.businesses[u"a"_s] = BusinessesAPI::business(u"EUR"_s, 10);
    api.rates = ratesAnswer;
    // 0.5 / 0.5 = 1, so the amount stays 10. The flag has to follow the change of currency, not a
    // change in the number.
    const auto result = fetch(u"a"_s, {}, convert(u"AED"_s));
    EXPECT_EQ(result.currency, u"AED"_s);
    EXPECT_EQ(result.data.spend->value, 10);
    EXPECT_TRUE(result.converted);
}

TEST_F(PopoverMetricsTest, AllBusinessesChooseOneCurrency)
{
    struct Case
    {
        std::optional<QString> currencyA;
        std::optional<QString> currencyB;
        std::optional<PopoverMetrics::Conversion> conversion;
        std::optional<QString> currency;
        bool converted;
        double spend;
    };
    // A shared currency is kept unless a preferred one is set; the viewer's is used when the
    // currencies differ. In the fifth row 800 INR / 80 * 0.5 = 5 EUR and 800 USD * 0.5 = 400 EUR.
    // With neither currency known and none preferred, the sum comes without a currency. The last
    // row expects no converted flag, unlike a single business converted at a factor of one.
    const Case cases[] = {
        {u"INR"_s, u"INR"_s, std::nullopt, u"INR"_s, false, 1600},
        {u"INR"_s, u"INR"_s, convert(u"INR"_s), u"INR"_s, false, 1600},
        {u"INR"_s, u"INR"_s, convert(u"USD"_s), u"USD"_s, true, 20},
        {u"INR"_s, u"INR"_s, convert(std::nullopt, u"EUR"_s), u"INR"_s, false, 1600},
        {u"INR"_s, u"USD"_s, convert(std::nullopt, u"EUR"_s), u"EUR"_s, true, 5 + 400},
        {std::nullopt, std::nullopt, convert(std::nullopt, u"EUR"_s), std::nullopt, false, 1600},
        {u"EUR"_s, u"AED"_s, convert(std::nullopt, u"EUR"_s), u"EUR"_s, false, 1600}, // equal rates
    };
    for (const Case &c : cases) {
        api.businesses[u"a"_s] = BusinessesAPI::business(c.currencyA, 800);
        api.businesses[u"b"_s] = BusinessesAPI::business(c.currencyB, 800);
        api.rates = ratesAnswer;
        // Contexts are cached, so without a new cache a row would be read with the currencies of
        // the row before.
        contexts = BusinessContexts();
        const auto result = all(c.conversion);
        EXPECT_EQ(result.currency, c.currency) << c.currencyA.value_or(u"-"_s).toStdString();
        EXPECT_EQ(result.converted, c.converted) << c.currencyA.value_or(u"-"_s).toStdString();
        EXPECT_DOUBLE_EQ(result.data.spend->value, c.spend) << c.currencyA.value_or(u"-"_s).toStdString();
        // Two businesses asked, two answered; one without a context still counts as answered.
        EXPECT_EQ(result.meta->allBrandsCoverage, (AllBrandsCoverage{2, 2, 0}));
    }
}

TEST_F(PopoverMetricsTest, AllBusinessesNeverAddAcrossCurrencies)
{
    api.rates = ratesAnswer;
    api.businesses[u"a"_s] = BusinessesAPI::business(u"INR"_s, 800);
    api.businesses[u"b"_s] = BusinessesAPI::business(u"USD"_s, 10);
    EXPECT_TRUE(throwsA<MixedCurrenciesError>([this] { all(); }));

    // No call so far has given the store a table, so the 503 leaves no factor for the rupees. The
    // currencies have not changed, hence no new context cache.
    api.rates.reset();
    EXPECT_TRUE(throwsA<MixedCurrenciesError>([this] { all(convert(u"USD"_s)); }));

    api.rates = ratesAnswer;
    // One unknown currency is enough to refuse the sum, even though the rupees of a could be
    // converted.
    api.businesses[u"b"_s] = BusinessesAPI::business(std::nullopt, 10);
    contexts = BusinessContexts();
    EXPECT_TRUE(throwsA<MixedCurrenciesError>([this] { all(convert(u"USD"_s)); }));

    // With a preferred currency, two unknown ones are refused as well; with just a viewer's
    // currency they are added up without a label.
    api.businesses[u"a"_s] = BusinessesAPI::business(std::nullopt, 10);
    contexts = BusinessContexts();
    EXPECT_TRUE(throwsA<MixedCurrenciesError>([this] { all(convert(u"USD"_s)); }));

    api.businesses[u"a"_s] = BusinessesAPI::business(u"CHF"_s, 10); // a code the table lacks
    api.businesses[u"b"_s] = BusinessesAPI::business(u"USD"_s, 10);
    contexts = BusinessContexts();
    EXPECT_TRUE(throwsA<MixedCurrenciesError>([this] { all(convert(u"USD"_s)); }));
}

TEST_F(PopoverMetricsTest, AllBusinessesSkipFailuresWhileOneAnswers)
{
    api.businesses[u"a"_s] = BusinessesAPI::business(u"USD"_s, 10);
    api.businesses[u"b"_s] = BusinessesAPI::business(u"USD"_s, 10, std::make_exception_ptr(SessionError::http(500)));
    const auto result = all();
    EXPECT_EQ(result.currency, u"USD"_s);
    EXPECT_EQ(result.data.spend->value, 10);
    // The 500 of b leaves it out of the sum, and the coverage shows two asked and one answered.
    EXPECT_EQ(result.meta->allBrandsCoverage, (AllBrandsCoverage{2, 1, 0}));
    // The order is part of the check: one business after the other, context before metrics.
    EXPECT_EQ(api.paths(), (QStringList{u"/brain/recovery/readiness a"_s, u"/overview/metrics a"_s,
                                        u"/brain/recovery/readiness b"_s, u"/overview/metrics b"_s}));

    // Now both fail, a with 403 and b with 500; the error passed on is that of the first business.
    api.businesses[u"a"_s].metricsError = std::make_exception_ptr(SessionError::http(403));
    try {
        all();
        ADD_FAILURE() << "no business answered";
    } catch (const SessionError &error) {
        EXPECT_EQ(error, SessionError::http(403));
    }

    // With no businesses there is no failure of theirs to pass on, so the fetch ends in a
    // URLError.
    EXPECT_TRUE(throwsA<URLError>([this] { fetch(PopoverMetrics::allBrandsSelection, {}); }));
}

TEST_F(PopoverMetricsTest, CancellationEndsTheWholeFetch)
{
    api.businesses[u"a"_s] = BusinessesAPI::business(u"USD"_s, 10, std::make_exception_ptr(CancelledError()));
    api.businesses[u"b"_s] = BusinessesAPI::business(u"USD"_s, 10);
    // A cancellation is not skipped like a failed read: b would answer, yet its metrics must not
    // be asked for.
    EXPECT_TRUE(throwsA<CancelledError>([this] { all(); }));
    EXPECT_FALSE(api.paths().contains(u"/overview/metrics b"_s));
}
