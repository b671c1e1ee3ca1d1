/*
 * Checks how a business's timezone, currency and source syncs are read from the readiness answer,
 * and where failures go. BusinessReportContext::decode judges the body. BusinessContexts keeps a
 * verified context and gives an empty optional on failure, so that a later call asks again.
 * BusinessPeriod::fetch adds a date window and throws instead. FakeAPI supplies the answers and
 * records each request, and runTask hands back the result of a task or its exception.
 */
#include "metrics/BusinessContext.h"
#include "kit/DecodingError.h"
#include "metrics/ReportContextError.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using kivo::test::FakeAPI;
using kivo::test::runTask;

namespace {

const QString readiness = u"/brain/recovery/readiness"_s;
// The business asked for. An answer counts as confirmed only when its brand_id is this exact text.
const QString brand = u"b1"_s;

// Adds the data object that decode insists on. Tests of a wrong outer shape write the whole body
// themselves.
QByteArray answer(const char *data)
{
    return QByteArray(R"({"data":)") + data + '}';
}

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

TEST(BusinessReportContextTest, AcceptsAConfirmedBusinessAndZone)
{
    // A source is listed only if last_sync_at is text, so ga4 and fulfilment drop out. A state
    // that is missing or not text reads as unknown. The empty time of google_ads is still text,
    // which leaves the double space in its line.
    const auto context =
        BusinessReportContext::decode(answer(R"({"brand_id":"b1","timezone":"Asia/Kolkata","currency":"INR","sources":[
            {"source":"shopify","last_sync_at":"2024-05-01T10:00:00Z","state":"current"},
            {"source":"meta","last_sync_at":"2024-05-01T09:00:00Z"},
            {"source":"ga4","state":"missing"},
            {"source":"fulfilment","last_sync_at":5,"state":"stale"},
            {"source":"google_ads","last_sync_at":"","state":7}]})"),
                                      brand);
    EXPECT_EQ(context,
              (BusinessReportContext{brand,
                                     u"Asia/Kolkata"_s,
                                     u"INR"_s,
                                     {u"shopify: 2024-05-01T10:00:00Z (current)"_s,
                                      u"meta: 2024-05-01T09:00:00Z (unknown)"_s, u"google_ads:  (unknown)"_s}}));
}

TEST(BusinessReportContextTest, DropsABadCurrencyOrSourceListWithoutFailing)
{
    // Nothing is trimmed or upper-cased here: a currency that is not already a clean three-letter
    // code becomes absent, while the rest of the context stands.
    for (const char *currency : {R"("inr")", R"(" INR")", R"("INRS")", "12", "null"}) {
        const auto data = QByteArray(R"({"brand_id":"b1","timezone":"UTC","currency":)") + currency + '}';
        EXPECT_EQ(BusinessReportContext::decode(answer(data.constData()), brand).currency, std::nullopt) << currency;
    }
    // A single null entry discards the whole list, including the valid source before it.
    for (const char *sources : {R"({"source":"meta"})", R"([{"source":"a","last_sync_at":"t"},null])", "7"}) {
        const auto data = QByteArray(R"({"brand_id":"b1","timezone":"UTC","sources":)") + sources + '}';
        EXPECT_TRUE(BusinessReportContext::decode(answer(data.constData()), brand).sourceSyncs.isEmpty()) << sources;
    }
}

TEST(BusinessReportContextTest, RefusesAnUnconfirmedContext)
{
    // Each body is valid JSON but fails to confirm the business or its zone. Ids compare by type
    // and case, so 1 and B1 are refused, and a zone has to be a known name. A top-level array ends
    // up here too.
    const char *bodies[] = {
        R"({"data":{"brand_id":"b2","timezone":"UTC"}})",   R"({"data":{"brand_id":1,"timezone":"UTC"}})",
        R"({"data":{"brand_id":"B1","timezone":"UTC"}})",   R"({"data":{"brand_id":"b1","timezone":"Nowhere/City"}})",
        R"({"data":{"brand_id":"b1","timezone":""}})",      R"({"data":{"brand_id":"b1","timezone":"XYZ+3"}})",
        R"({"data":{"brand_id":"b1","timezone":5}})",       R"({"data":{"brand_id":"b1"}})",
        R"({"data":[{"brand_id":"b1","timezone":"UTC"}]})", R"({"brand_id":"b1","timezone":"UTC"})",
        R"([{"data":{"brand_id":"b1","timezone":"UTC"}}])",
    };
    for (const char *body : bodies) {
        try {
            BusinessReportContext::decode(QByteArray(body), brand);
            ADD_FAILURE() << "accepted " << body;
        } catch (const ReportContextError &error) {
            EXPECT_EQ(error.description(), u"The backend has not confirmed this business's timezone. Metrics are "
                                           "unavailable until its business context can be verified."_s);
        }
    }
    // Text that is not JSON, or a bare string at the top, is a decoding failure and not an
    // unconfirmed context, so the error type differs.
    EXPECT_THROW(BusinessReportContext::decode("not json", brand), DecodingError);
    EXPECT_THROW(BusinessReportContext::decode(R"("b1")", brand), DecodingError);
}

TEST(BusinessContextsTest, KeepsVerifiedContextsAndRetriesFailures)
{
    FakeAPI api;
    BusinessContexts contexts;
    // Neither this failure nor the wrong business below throws or is remembered. If either were,
    // the third call could not succeed.
    api.fail(readiness, std::make_exception_ptr(SessionError::http(502)));
    EXPECT_EQ(runTask(contexts.context(api, brand)), std::nullopt);

    api.answer(readiness, answer(R"({"brand_id":"other","timezone":"UTC"})"));
    EXPECT_EQ(runTask(contexts.context(api, brand)), std::nullopt);
    EXPECT_TRUE(contexts.known().isEmpty());

    api.answer(readiness, answer(R"({"brand_id":"b1","timezone":"UTC","currency":"EUR"})"));
    const auto first = runTask(contexts.context(api, brand));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->currency, u"EUR"_s);
    const auto second = runTask(contexts.context(api, brand));
    EXPECT_EQ(second, first);

    // The three reads are the failed one, the refused answer and the first verified one.
    ASSERT_EQ(api.requests.size(), 3); // the cached call made no read
    for (const auto &request : api.requests) {
        EXPECT_EQ(request.path, readiness);
        EXPECT_EQ(request.query, (QueryItems{{u"brand_id"_s, brand}}));
    }
}

TEST(BusinessPeriodTest, ContextWindowSourcesAndAnswerFromOneRead)
{
    FakeAPI api;
    const QByteArray body = answer(
        R"({"brand_id":"b1","timezone":"Asia/Kolkata","currency":"INR","sources":[{"source":"meta","state":"stale"}]})");
    // The last argument is the answer's own time, which sets today. 18:45 UTC is 00:15 on 2 March
    // in Kolkata, so the window ends on 1 March, the last full day there, and seven days counted
    // inclusively begin on 23 February.
    api.answer(readiness, body, utc("2023-03-01T18:45:00Z"));
    const auto period = runTask(BusinessPeriod::fetch(api, brand, 7));
    EXPECT_EQ(period.context.currency, u"INR"_s);
    EXPECT_EQ(period.window.startDate, u"2023-02-23"_s);
    EXPECT_EQ(period.window.endDate, u"2023-03-01"_s);
    // This list keeps a source that has no last_sync_at, which the context's sourceSyncs would
    // leave out.
    ASSERT_EQ(period.sources.size(), 1);
    EXPECT_EQ(period.sources.first().state, u"stale"_s);
    ASSERT_TRUE(period.readiness.has_value());
    EXPECT_EQ(period.readiness->toObject().value("data"_L1).toObject().value("brand_id"_L1), QJsonValue(brand));
    ASSERT_EQ(api.requests.size(), 1);
}

TEST(BusinessPeriodTest, EveryFailureReachesTheCaller)
{
    FakeAPI api;
    // Without the answer's time there is no today to count back from, so a confirmed business is
    // not enough.
    api.answer(readiness, answer(R"({"brand_id":"b1","timezone":"UTC"})")); // no Date header
    EXPECT_THROW(runTask(BusinessPeriod::fetch(api, brand, 7)), ReportContextError);

    api.answer(readiness, answer(R"({"brand_id":"b1","timezone":"UTC"})"), utc("2024-05-01T00:00:00Z"));
    // Business, zone and time are all good here, so the length of 14 days is what gets refused.
    EXPECT_THROW(runTask(BusinessPeriod::fetch(api, brand, 14)), ReportContextError);

    api.answer(readiness, answer(R"({"brand_id":"b2","timezone":"UTC"})"), utc("2024-05-01T00:00:00Z"));
    EXPECT_THROW(runTask(BusinessPeriod::fetch(api, brand, 7)), ReportContextError);

    // The session error arrives with its own type, unlike the 502 above, which BusinessContexts
    // turned into an empty optional.
    api.fail(readiness, std::make_exception_ptr(SessionError::signedOut()));
    EXPECT_THROW(runTask(BusinessPeriod::fetch(api, brand, 7)), SessionError);
}
