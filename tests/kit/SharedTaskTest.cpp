/*
 * Checks that a shared task runs its work once and hands the one outcome, value or error, to
 * everyone who awaits it. Gate holds the work open until its signal fires, so the waiters can line
 * up first. The signal is queued with a zero timer and goes out once an event loop runs. A
 * separate test covers telling cancellation from other errors.
 */
#include "kit/SharedTask.h"
#include "kit/Error.h"
#include "support/RunTask.h"

#include <QCoroSignal>
#include <QObject>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using kivo::test::runTask;

namespace {

// A task that finishes when the test releases it.
struct Gate : QObject
{
    Q_OBJECT
public:
    // Counted before the wait, so a second run of the work would show even if it did not finish.
    int started = 0;
    QCoro::Task<int> value(int result)
    {
        ++started;
        co_await qCoro(this, &Gate::released);
        co_return result;
    }
    QCoro::Task<int> failure()
    {
        ++started;
        co_await qCoro(this, &Gate::released);
        throw URLError(URLError::Code::timedOut);
    }
Q_SIGNALS:
    void released();
};

// Takes the shared task by value, so the coroutine keeps its own copy while it is suspended.
QCoro::Task<int> await(SharedTask<int> shared)
{
    co_return co_await shared;
}

} // namespace

TEST(SharedTaskTest, EveryWaiterGetsTheOneResult)
{
    Gate gate;
    const auto shared = SharedTask<int>::start(gate.value(42));
    auto first = await(shared);
    auto second = await(shared);
    EXPECT_FALSE(shared.isFinished());
    // Emitting is put off until the waiters are suspended; a signal sent before the gate listens
    // would be lost.
    QTimer::singleShot(0, &gate, &Gate::released);
    EXPECT_EQ(runTask(std::move(first)), 42);
    EXPECT_EQ(runTask(std::move(second)), 42);
    // The gate is not released again, so this can only finish from the stored result.
    EXPECT_EQ(runTask(await(shared)), 42); // a late waiter gets the stored result
    EXPECT_EQ(gate.started, 1);
}

TEST(SharedTaskTest, EveryWaiterGetsTheError)
{
    Gate gate;
    const auto shared = SharedTask<int>::start(gate.failure());
    auto first = await(shared);
    auto second = await(shared);
    QTimer::singleShot(0, &gate, &Gate::released);
    // QCoro tasks can be moved but not copied, hence the pointers.
    for (auto *task : {&first, &second}) {
        try {
            runTask(std::move(*task));
            ADD_FAILURE() << "no error";
        } catch (const URLError &error) {
            EXPECT_EQ(error.code(), URLError::Code::timedOut);
        }
    }
}

TEST(ErrorTest, CancellationIsToldApart)
{
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(CancelledError())));
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(URLError(URLError::Code::cancelled))));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(URLError(URLError::Code::timedOut))));
    EXPECT_EQ(describe(std::make_exception_ptr(std::runtime_error("boom"))), u"boom"_s);
}

#include "SharedTaskTest.moc"
