#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace kivo::test {

// Runs the event loop until the task ends, then gives its result or rethrows its
// error. QCoro's own waitFor never returns when the task throws.
template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    struct Outcome
    {
        std::optional<Value> value;
        std::exception_ptr error;
        bool done = false;
    };
    // Shared, so a task that outlives a failed wait still has somewhere to write.
    auto outcome = std::make_shared<Outcome>();
    auto wrapper = [](QCoro::Task<T> inner, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                out->value.emplace(true);
            } else {
                out->value.emplace(co_await std::move(inner));
            }
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    };
    wrapper(std::move(task), outcome);
    const QDeadlineTimer deadline(timeoutMs);
    while (!outcome->done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    if (!outcome->done) {
        ADD_FAILURE() << "task did not finish within " << timeoutMs << " ms";
        throw std::runtime_error("task timed out");
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// Lets queued events and zero timers run.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace kivo::test
