#include "session/JSONBody.h"
#include "session/SessionError.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <cmath>

using namespace kivo;

TEST(SessionErrorTest, DescriptionsAndEquality)
{
    EXPECT_EQ(SessionError::http(403).description(),
              QStringLiteral("Your account does not have access to this business or feature."));
    EXPECT_EQ(SessionError::http(500).description(),
              QStringLiteral("Kivo Ads is temporarily unavailable (HTTP 500). Your saved session is retained."));
    EXPECT_NE(SessionError::http(500), SessionError::http(502));
    EXPECT_EQ(SessionError::signedOut(), SessionError::signedOut());
    EXPECT_NE(SessionError::signedOut(), SessionError::notReady());
}

TEST(WriteRefusalTest, ReadsTheDetail)
{
    struct Case
    {
        const char *body;
        std::optional<QString> code;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {R"({"detail":" stale_preview \n"})", QStringLiteral("stale_preview"), std::nullopt},
        {R"({"detail":{"code":"limit","message":"Too big."}})", QStringLiteral("limit"), QStringLiteral("Too big.")},
        {R"({"detail":{"code":"  word  ","message":""}})", QStringLiteral("word"), std::nullopt},
        {R"({"detail":"   "})", std::nullopt, std::nullopt},
        {R"({"detail":{"code":5}})", std::nullopt, std::nullopt},
        {R"({"detail":42})", std::nullopt, std::nullopt},
        {R"(["detail"])", std::nullopt, std::nullopt},
        {"plain text", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto refusal = WriteRefusal::from(409, QByteArray(c.body));
        EXPECT_EQ(refusal, WriteRefusal(409, c.code, c.message)) << c.body;
    }
}

TEST(WriteRefusalTest, DescribesByMessageThenStatus)
{
    EXPECT_EQ(WriteRefusal(409, std::nullopt, QStringLiteral("Server says no.")).description(),
              QStringLiteral("Server says no."));
    EXPECT_EQ(WriteRefusal(409, QStringLiteral("x"), std::nullopt).description(),
              QStringLiteral("This changed since you opened it. Refresh and try again."));
    EXPECT_EQ(WriteRefusal(404, std::nullopt, std::nullopt).description(),
              QStringLiteral("Kivo Ads couldn't do that (HTTP 404)."));
}

TEST(JSONBodyTest, SortedCompactAndEscaped)
{
    const QJsonObject body{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QStringLiteral("x/y")}};
    EXPECT_EQ(JSONBody::make(body), QByteArray(R"({"a":"x\/y","b":1})"));
    EXPECT_EQ(JSONBody::make({}), QByteArray("{}"));
    EXPECT_EQ(JSONBody::make({{QStringLiteral("n"), QJsonArray{std::nan("")}}}), QByteArray("{}"));
}

TEST(APIEnvelopeTest, MetaBrandID)
{
    EXPECT_EQ(APIEnvelope::metaBrandID(R"({"meta":{"brand_id":" b1"},"data":7})"), QStringLiteral(" b1"));
    EXPECT_EQ(APIEnvelope::metaBrandID(R"({"meta":{"brand_id":1}})"), std::nullopt);
    EXPECT_EQ(APIEnvelope::metaBrandID(R"({"data":{"meta":{"brand_id":"b1"}}})"), std::nullopt);
    EXPECT_EQ(APIEnvelope::metaBrandID("nope"), std::nullopt);
}
