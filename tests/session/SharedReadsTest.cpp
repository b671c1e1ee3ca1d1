/*
 * Drives a `SharedReads` placed over a `FakeAPI` to check when a read goes to the backend and when
 * it joins one already out. The tests follow one pattern: hold a path so calls stay open, start
 * reads or writes, check the backend's counts, then let the answers through and look at what the
 * callers got. Reads with the same path and query share a call only while it is open and only
 * within one session, and writes are not shared.
 */
#include "session/SharedReads.h"

#include "kit/Error.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// While neither `body` nor `failed` is set the read is still waiting, so a test can tell an open
// read from an ended one.
struct Outcome
{
    std::optional<QByteArray> body;
    bool failed = false;
};

// Callers drop the returned task: the coroutine runs at once up to its first wait and finishes
// later from the event loop. Path and query are therefore taken by value, while `outcome` is a
// reference and must outlive the read.
QCoro::Task<> readInto(APIReading &api, QString path, QueryItems query, Outcome &outcome)
{
    // Nobody awaits this task, so an exception would reach no one; it is turned into a flag that
    // the test can check.
    try {
        const APIResponse answer = co_await api.response(std::move(path), std::move(query));
        outcome.body = answer.data;
    } catch (...) {
        outcome.failed = true;
    }
}

class SharedReadsTest : public ::testing::Test
{
protected:
    // Declared before `reads`, which is built from it, and so destroyed after it.
    test::FakeAPI backend;
    SharedReads reads{backend};
};

} // namespace

TEST_F(SharedReadsTest, EqualReadsOutTogetherGoOutOnce)
{
    backend.answer(u"/goals"_s, "first");
    backend.hold(u"/goals"_s);
    Outcome a, b, other, later;
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b1"_s}}, a);
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b1"_s}}, b);
    // Another query is another read.
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b2"_s}}, other);
    // Three reads, two calls: `a` and `b` share the one for b1, and `other` has its own for b2.
    EXPECT_EQ(backend.reads(u"/goals"_s), 2);
    EXPECT_EQ(reads.inFlight(), 2);

    backend.release(u"/goals"_s);
    test::drainEvents();
    EXPECT_EQ(a.body, QByteArray("first"));
    EXPECT_EQ(b.body, QByteArray("first"));
    EXPECT_EQ(other.body, QByteArray("first"));
    EXPECT_EQ(reads.inFlight(), 0);

    // Nothing is kept: a read after the answer goes out again and sees what is new.
    backend.answer(u"/goals"_s, "second");
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b1"_s}}, later);
    test::drainEvents();
    EXPECT_EQ(later.body, QByteArray("second"));
    // Two calls from the first round plus the one for `later`.
    EXPECT_EQ(backend.reads(u"/goals"_s), 3);
}

TEST_F(SharedReadsTest, AFailureReachesEveryWaiterAndIsNotKept)
{
    backend.fail(u"/alerts"_s, std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    backend.hold(u"/alerts"_s);
    Outcome a, b;
    readInto(reads, u"/alerts"_s, {}, a);
    readInto(reads, u"/alerts"_s, {}, b);
    backend.release(u"/alerts"_s);
    test::drainEvents();
    EXPECT_TRUE(a.failed);
    EXPECT_TRUE(b.failed);
    // Both waiters saw the failure, yet it came from a single call.
    EXPECT_EQ(backend.reads(u"/alerts"_s), 1);

    backend.answer(u"/alerts"_s, "ok");
    EXPECT_EQ(test::runTask(reads.response(u"/alerts"_s, {})).data, QByteArray("ok"));
    EXPECT_EQ(backend.reads(u"/alerts"_s), 2);
}

TEST_F(SharedReadsTest, WritesAlwaysGoOut)
{
    backend.answer(u"/alerts/read"_s, "{}");
    backend.hold(u"/alerts/read"_s);
    // The tasks are kept because they are awaited below. The two writes are equal in path, query
    // and body, so sharing them as reads are shared would leave one request instead of two.
    auto first = reads.send(u"/alerts/read"_s, {}, "{}");
    auto second = reads.send(u"/alerts/read"_s, {}, "{}");
    EXPECT_EQ(backend.requests.size(), 2);
    backend.release(u"/alerts/read"_s);
    test::runTask(std::move(first));
    test::runTask(std::move(second));
}

TEST_F(SharedReadsTest, AReadOfAnEndedSessionIsJoinedByNoNewOne)
{
    // No answer is set for the path here; each held call is answered by hand through its index, in
    // the order the calls came in.
    backend.hold(u"/goals"_s);
    Outcome old, fresh, joined;
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b1"_s}}, old);
    reads.endSession();
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b1"_s}}, fresh);
    // Reads of the new session still join each other.
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b1"_s}}, joined);
    // Call 0 belongs to `old`, call 1 to `fresh` and `joined`. This stops the test if it fails,
    // since both are indexed below.
    ASSERT_EQ(backend.heldCount(), 2);
    EXPECT_EQ(reads.inFlight(), 2);

    // The old read ends first and must not take the new one's place with it.
    backend.held(0).answer("old user");
    test::drainEvents();
    EXPECT_EQ(old.body, QByteArray("old user"));
    EXPECT_FALSE(fresh.body);
    EXPECT_EQ(reads.inFlight(), 1);
    Outcome later;
    readInto(reads, u"/goals"_s, {{u"brand_id"_s, u"b1"_s}}, later);
    // An answered call still counts here, so 2 means that `later` joined call 1; a call of its own
    // would make 3.
    EXPECT_EQ(backend.heldCount(), 2);

    backend.held(1).answer("new user");
    test::drainEvents();
    EXPECT_EQ(fresh.body, QByteArray("new user"));
    EXPECT_EQ(joined.body, QByteArray("new user"));
    EXPECT_EQ(later.body, QByteArray("new user"));
    EXPECT_EQ(reads.inFlight(), 0);
}
