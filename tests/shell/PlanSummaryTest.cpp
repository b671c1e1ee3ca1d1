/*
 * Checks how a plan is decoded from the entitlement JSON, and what the free test and the usage
 * line make of it. A body that lacks a required key or has a wrong type must throw, not give a
 * half-filled plan. The last test builds its plans directly, so it doesn't rest on decoding.
 */
#include "shell/PlanSummary.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Wraps the text in the data envelope that decode requires; a plan object without it is among the
// rejected bodies. The text is joined as it is, with no check that it is valid JSON.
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
    // Counts lose their fraction towards zero: 2.9 becomes 2, and -1.5 becomes -1, not -2. A null,
    // empty or missing limits object leaves the limit unset, and keys that aren't needed, such as
    // tier and extra, are passed over.
    const Case cases[] = {
        {R"({"plan_id":"pro_v2","plan":{"name":"Pro","tier":3},"source":"stripe",
             "limits":{"managed_runs":10},"usage":{"used":{"managed_runs":2.9}},"extra":true})",
         {u"pro_v2"_s, u"Pro"_s, u"stripe"_s, 2, 10}},
        {R"({"plan_id":"free_v1","plan":{"name":"Free"},"source":null,"limits":null,"usage":{"used":null}})",
         {u"free_v1"_s, u"Free"_s, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"plan_id":"p","plan":{"name":"P"},"limits":{},"usage":{}})",
         {u"p"_s, u"P"_s, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"plan_id":"p","plan":{"name":"P"},"usage":{"used":{"managed_runs":-1.5}}})",
         {u"p"_s, u"P"_s, std::nullopt, -1, std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlanSummary::decode(answer(c.data)), c.expected) << c.data;
}

TEST(PlanSummaryTest, RejectsAnswersWithoutTheRequiredKeysOrWithWrongTypes)
{
    // Optional parts may be absent but not of the wrong type: a numeric source or a limit given as
    // text fails the whole answer. 1e300 is a valid number but doesn't fit the 64-bit count, so it
    // is refused too.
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
    // Free takes both the exact id free_v1 and a source that is unset or exactly "free"; a capital
    // F is enough to fail. A free plan says Upgrade even when it has counts. For the others an
    // unset use reads as 0, a limit of 0 or none gives Manage plan, and use above the limit is
    // shown uncapped.
    const Case cases[] = {
        {"free_v1", u"free"_s, 3, 10, true, u"Upgrade"_s},
        {"free_v1", std::nullopt, std::nullopt, std::nullopt, true, u"Upgrade"_s},
        {"free_v1", u"Free"_s, std::nullopt, std::nullopt, false, u"Manage plan"_s},
        {"free_v1", u"stripe"_s, 1, 5, false, u"1 of 5 AI reports used"_s},
        {"free_v2", std::nullopt, std::nullopt, std::nullopt, false, u"Manage plan"_s},
        {"pro", u"stripe"_s, std::nullopt, 10, false, u"0 of 10 AI reports used"_s},
        {"pro", u"stripe"_s, 12000, 10000, false, u"12000 of 10000 AI reports used"_s},
        {"pro", u"stripe"_s, 4, 0, false, u"Manage plan"_s},
    };
    for (const auto &c : cases) {
        const PlanSummary plan{QString::fromUtf8(c.planID), u"Plan"_s, c.source, c.used, c.limit};
        EXPECT_EQ(plan.isFree(), c.free) << c.planID;
        EXPECT_EQ(plan.detail(), c.detail) << c.planID;
    }
}
