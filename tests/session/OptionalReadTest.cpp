/*
 * Checks how optionalRead reports its outcomes: nullopt for a failed read, an undefined JSON value
 * for an answer that cannot be used, and otherwise the value. A cancellation leaves as an
 * exception. The fake API answers by path, and runTask runs each coroutine to its result.
 */
#include "session/OptionalRead.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using kivo::test::runTask;

TEST(OptionalReadTest, TellsAFailedReadFromAnUnusableAnswer)
{
    test::FakeAPI api;
    api.answer(u"/ok"_s, "ok");
    api.answer(u"/three"_s, "3");
    api.answer(u"/other"_s, R"({"meta":{"brand_id":"b2"},"data":[]})");
    api.answer(u"/numeric"_s, R"({"data":{"brand_id":5}})");
    api.fail(u"/down"_s, std::make_exception_ptr(SessionError::http(500)));
    api.fail(u"/gone"_s, std::make_exception_ptr(CancelledError()));

    const auto read = [&](const char *path) {
        return runTask(optionalRead(api, QString::fromLatin1(path), {}, u"b1"_s));
    };
    // No answer was set for this path, and its read ends as a failure too.
    EXPECT_EQ(read("/refused"), std::nullopt);
    EXPECT_EQ(read("/down"), std::nullopt);
    EXPECT_EQ(read("/ok"), QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(read("/three"), QJsonValue(3));
    // The answer names b2 while b1 was asked for, so its data is withheld.
    EXPECT_EQ(read("/other"), QJsonValue(QJsonValue::Undefined));
    EXPECT_TRUE(read("/numeric")->isObject());
    // Six reads make six requests: a failed one is not repeated.
    EXPECT_EQ(api.requests.size(), 6);
}

TEST(OptionalReadTest, ACancellationIsNoFailureAndGoesOn)
{
    test::FakeAPI api;
    api.answer(u"/ok"_s, "{}");
    api.fail(u"/gone"_s, std::make_exception_ptr(CancelledError()));
    api.fail(u"/aborted"_s, std::make_exception_ptr(URLError(URLError::Code::cancelled)));
    const auto read = [&](const char *path, bool decodeFails = false) {
        return runTask(optionalRead(api, QString::fromLatin1(path), {}, [decodeFails](const APIResponse &) {
            if (decodeFails)
                throw URLError(URLError::Code::cannotParseResponse);
            return 1;
        }));
    };
    EXPECT_EQ(read("/ok"), 1);
    // With a decoder, an answer it throws on counts as a failed read.
    EXPECT_EQ(read("/ok", true), std::nullopt);
    // Swallowed into nullopt, a cancellation would let the caller carry on as if the data were
    // merely missing.
    EXPECT_THROW(read("/gone"), CancelledError);
    EXPECT_THROW(read("/aborted"), URLError);
    EXPECT_THROW(runTask(optionalRead(api, u"/gone"_s, {}, u"b1"_s)), CancelledError);
}
