#include "shell/PlanSummary.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

QByteArray answer(const char *data)
{
    return QByteArray(R"({"data":)") + data + "}";
}

} // namespace

TEST(PlanSummaryTest, DecodesTheEntitlementAnswer)
{
    struct Case
    {
        const char *data;
        PlanSummary expected;
    };
    const Case cases[] = {
        {R"({"plan_id":"pro_v2","plan":{"name":"Pro","tier":3},"source":"stripe",
             "limits":{"managed_runs":10},"usage":{"used":{"managed_runs":2.9}},"extra":true})",
         {QStringLiteral("pro_v2"), QStringLiteral("Pro"), QStringLiteral("stripe"), 2, 10}},
        {R"({"plan_id":"free_v1","plan":{"name":"Free"},"source":null,"limits":null,"usage":{"used":null}})",
         {QStringLiteral("free_v1"), QStringLiteral("Free"), std::nullopt, std::nullopt, std::nullopt}},
        {R"({"plan_id":"p","plan":{"name":"P"},"limits":{},"usage":{}})",
         {QStringLiteral("p"), QStringLiteral("P"), std::nullopt, std::nullopt, std::nullopt}},
        {R"({"plan_id":"p","plan":{"name":"P"},"usage":{"used":{"managed_runs":-1.5}}})",
         {QStringLiteral("p"), QStringLiteral("P"), std::nullopt, -1, std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlanSummary::decode(answer(c.data)), c.expected) << c.data;
}

TEST(PlanSummaryTest, RejectsAnswersWithoutTheRequiredKeysOrWithWrongTypes)
{
    const QByteArray bodies[] = {
        "not json",
        "[]",
        R"({"plan_id":"p","plan":{"name":"P"}})",
        answer(R"({"plan":{"name":"P"}})"),
        answer(R"({"plan_id":"p"})"),
        answer(R"({"plan_id":"p","plan":{}})"),
        answer(R"({"plan_id":"p","plan":null})"),
        answer(R"({"plan_id":3,"plan":{"name":"P"}})"),
        answer(R"({"plan_id":"p","plan":{"name":"P"},"source":1})"),
        answer(R"({"plan_id":"p","plan":{"name":"P"},"limits":{"managed_runs":"10"}})"),
        answer(R"({"plan_id":"p","plan":{"name":"P"},"limits":[]})"),
        answer(R"({"plan_id":"p","plan":{"name":"P"},"usage":{"used":{"managed_runs":1e300}}})"),
    };
    for (const auto &body : bodies)
        EXPECT_ANY_THROW(PlanSummary::decode(body)) << body.constData();
}

TEST(PlanSummaryTest, FreeTestAndUsageLine)
{
    struct Case
    {
        const char *planID;
        std::optional<QString> source;
        std::optional<qint64> used;
        std::optional<qint64> limit;
        bool free;
        QString detail;
    };
    const Case cases[] = {
        {"free_v1", QStringLiteral("free"), 3, 10, true, QStringLiteral("Upgrade")},
        {"free_v1", std::nullopt, std::nullopt, std::nullopt, true, QStringLiteral("Upgrade")},
        {"free_v1", QStringLiteral("Free"), std::nullopt, std::nullopt, false, QStringLiteral("Manage plan")},
        {"free_v1", QStringLiteral("stripe"), 1, 5, false, QStringLiteral("1 of 5 AI reports used")},
        {"free_v2", std::nullopt, std::nullopt, std::nullopt, false, QStringLiteral("Manage plan")},
        {"pro", QStringLiteral("stripe"), std::nullopt, 10, false, QStringLiteral("0 of 10 AI reports used")},
        {"pro", QStringLiteral("stripe"), 12000, 10000, false, QStringLiteral("12000 of 10000 AI reports used")},
        {"pro", QStringLiteral("stripe"), 4, 0, false, QStringLiteral("Manage plan")},
    };
    for (const auto &c : cases) {
        const PlanSummary plan{QString::fromUtf8(c.planID), QStringLiteral("Plan"), c.source, c.used, c.limit};
        EXPECT_EQ(plan.isFree(), c.free) << c.planID;
        EXPECT_EQ(plan.detail(), c.detail) << c.planID;
    }
}
