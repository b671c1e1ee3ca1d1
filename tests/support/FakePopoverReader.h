#pragma once

#include "menubar/PopoverReader.h"

#include <coroutine>
#include <exception>
#include <memory>

namespace kivo::test {

// A popover reader that answers at once, or holds each answer until the test lets it
// go, so loads can be overtaken on purpose.
class FakePopoverReader : public PopoverReader
{
public:
    struct Call
    {
        QString selection;
        QList<Brand> brands;
        MetricPeriod period;
        std::optional<QString> displayCurrency;
        std::optional<QString> viewerCurrency;
    };

    // One held answer; `release` resumes the waiting load with what it holds.
    struct Held
    {
        Figures figures;
        std::exception_ptr error;
        std::optional<GoalsPace::MenuLine> goal;
        std::coroutine_handle<> waiter;
        bool open = false;

        void release()
        {
            open = true;
            if (auto handle = std::exchange(waiter, {}))
                handle.resume();
        }
        void release(Figures answer)
        {
            figures = std::move(answer);
            release();
        }
        void fail(std::exception_ptr failure)
        {
            error = std::move(failure);
            release();
        }
    };

    // What a load awaits; QCoro keeps its own copy of an awaitable, so this one points.
    struct Wait
    {
        Held *held;

        bool await_ready() const { return held->open; }
        void await_suspend(std::coroutine_handle<> handle) { held->waiter = handle; }
        void await_resume() const {}
    };

    QCoro::Task<Figures> figures(QString selection, QList<Brand> brands, MetricPeriod period,
                                 std::optional<QString> displayCurrency, std::optional<QString> viewerCurrency) override
    {
        calls.append(Call{selection, brands, period, displayCurrency, viewerCurrency});
        if (!hold) {
            if (error)
                std::rethrow_exception(error);
            // QCoro moves what co_return names; the test keeps its answer.
            Figures copy = answer;
            co_return copy;
        }
        auto held = std::make_shared<Held>();
        held->figures = answer;
        pending.append(held);
        Wait wait{held.get()};
        co_await wait;
        if (held->error)
            std::rethrow_exception(held->error);
        co_return held->figures;
    }

    QCoro::Task<std::optional<GoalsPace::MenuLine>> goalLine(QString brandID) override
    {
        goalCalls.append(brandID);
        if (!holdGoals) {
            std::optional<GoalsPace::MenuLine> copy = goal;
            co_return copy;
        }
        auto held = std::make_shared<Held>();
        held->goal = goal;
        pendingGoals.append(held);
        Wait wait{held.get()};
        co_await wait;
        co_return held->goal;
    }

    // Answers at once unless holding.
    Figures answer;
    std::exception_ptr error;
    std::optional<GoalsPace::MenuLine> goal;
    bool hold = false;
    bool holdGoals = false;

    QList<Call> calls;
    QStringList goalCalls;
    QList<std::shared_ptr<Held>> pending;
    QList<std::shared_ptr<Held>> pendingGoals;
};

} // namespace kivo::test
