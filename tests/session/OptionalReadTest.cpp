#include "session/OptionalRead.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::runTask;

TEST(OptionalReadTest, TellsAFailedReadFromAnUnusableAnswer)
{
    test::FakeAPI api;
    api.answer(QStringLiteral("/ok"), "ok");
    api.answer(QStringLiteral("/three"), "3");
    api.answer(QStringLiteral("/other"), R"({"meta":{"brand_id":"b2"},"data":[]})");
    api.answer(QStringLiteral("/numeric"), R"({"data":{"brand_id":5}})");
    api.fail(QStringLiteral("/down"), std::make_exception_ptr(SessionError::http(500)));
    api.fail(QStringLiteral("/gone"), std::make_exception_ptr(CancelledError()));

    const auto read = [&](const char *path) {
        return runTask(optionalRead(api, QString::fromLatin1(path), {}, QStringLiteral("b1")));
    };
    EXPECT_EQ(read("/refused"), std::nullopt);
    EXPECT_EQ(read("/down"), std::nullopt);
    EXPECT_EQ(read("/ok"), QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(read("/three"), QJsonValue(3));
    EXPECT_EQ(read("/other"), QJsonValue(QJsonValue::Undefined));
    EXPECT_TRUE(read("/numeric")->isObject());
    EXPECT_EQ(api.requests.size(), 6);
}

TEST(OptionalReadTest, ACancellationIsNoFailureAndGoesOn)
{
    test::FakeAPI api;
    api.answer(QStringLiteral("/ok"), "{}");
    api.fail(QStringLiteral("/gone"), std::make_exception_ptr(CancelledError()));
    api.fail(QStringLiteral("/aborted"), std::make_exception_ptr(URLError(URLError::Code::cancelled)));
    const auto read = [&](const char *path, bool decodeFails = false) {
        return runTask(optionalRead(api, QString::fromLatin1(path), {}, [decodeFails](const APIResponse &) {
            if (decodeFails)
                throw URLError(URLError::Code::cannotParseResponse);
            return 1;
        }));
    };
    EXPECT_EQ(read("/ok"), 1);
    EXPECT_EQ(read("/ok", true), std::nullopt);
    EXPECT_THROW(read("/gone"), CancelledError);
    EXPECT_THROW(read("/aborted"), URLError);
    EXPECT_THROW(runTask(optionalRead(api, QStringLiteral("/gone"), {}, QStringLiteral("b1"))), CancelledError);
}
