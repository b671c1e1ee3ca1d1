#pragma once

#include <version>
// moc reads headers as C++17 and cannot parse <coroutine>.
#if defined(__cpp_lib_coroutine)
#include <coroutine>
#endif
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace kivo {

// A result that is settled once, by whichever of several racers comes first, and
// awaited by one coroutine. Later settles are dropped, so a late answer, a time-out
// and a cancellation can all try to settle it without checking each other. The
// waiter resumes inside the first settle call.
template<typename T = void>
class OneShot
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State
    {
        bool done = false;
        std::optional<Value> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };

public:
    OneShot() : m_state(std::make_shared<State>()) {}

    bool isDone() const { return m_state->done; }

    // Each gives false when the result was already settled.
    template<typename... Args>
    bool resolve(Args &&...args)
    {
        if (m_state->done)
            return false;
        m_state->value.emplace(std::forward<Args>(args)...);
        finish();
        return true;
    }

    bool reject(std::exception_ptr error)
    {
        if (m_state->done)
            return false;
        m_state->error = std::move(error);
        finish();
        return true;
    }

    template<typename E>
    bool fail(E error)
    {
        return reject(std::make_exception_ptr(std::move(error)));
    }

    auto operator co_await() const
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->done; }
            void await_suspend(std::coroutine_handle<> waiter) { state->waiter = waiter; }
            T await_resume() const
            {
                if (state->error)
                    std::rethrow_exception(state->error);
                if constexpr (!std::is_void_v<T>)
                    return std::move(*state->value);
            }
        };
        return Awaiter{m_state};
    }

private:
    void finish()
    {
        m_state->done = true;
        // The waiter may drop the last other copy of this result while it runs.
        const auto keep = m_state;
        if (const auto waiter = std::exchange(keep->waiter, {}))
            waiter.resume();
    }

    std::shared_ptr<State> m_state;
};

} // namespace kivo
