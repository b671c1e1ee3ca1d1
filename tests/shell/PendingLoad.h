#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace kivo::test {

// A result the test hands over when it chooses, so loads can be made to overlap and
// to finish in any order.
template<typename T>
class PendingLoad
{
public:
    // The waiter keeps only a pointer: the compiler may copy an awaiter it is handed.
    auto operator co_await()
    {
        struct Awaiter
        {
            PendingLoad *load;
            bool await_ready() const noexcept { return load->m_value.has_value() || load->m_error != nullptr; }
            void await_suspend(std::coroutine_handle<> waiter) { load->m_waiter = waiter; }
            T await_resume()
            {
                if (load->m_error)
                    std::rethrow_exception(load->m_error);
                return *load->m_value;
            }
        };
        return Awaiter{this};
    }

    void resolve(T value)
    {
        m_value = std::move(value);
        wake();
    }
    template<typename E>
    void fail(E error)
    {
        m_error = std::make_exception_ptr(std::move(error));
        wake();
    }
    bool waiting() const { return static_cast<bool>(m_waiter); }

private:
    void wake()
    {
        if (auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiter;
};

} // namespace kivo::test
