/*
 * Lets a test decide when, and in which order, overlapping requests are answered, by parking their
 * coroutines until it resumes them.
 */
#pragma once

#include "support/FakeAPI.h"

#include <coroutine>
#include <vector>

namespace kivo::test {

// The fake backend, with requests that wait while `hold` is on until release().
class HeldChangesAPI : public FakeAPI
{
public:
    bool hold = false;

    void release()
    {
        // Holding ends and the list is emptied before the first resume, because a resumed
        // coroutine may send again and would otherwise wait once more or change the list being
        // walked.
        hold = false;
        auto waiting = std::exchange(m_waiting, {});
        for (auto handle : waiting)
            handle.resume();
    }
    // Answers the latest request only, ahead of older ones; the others keep waiting.
    void releaseNewest()
    {
        if (m_waiting.empty())
            return;
        // Taken off first for the same reason; hold stays on, so follow-up requests wait.
        auto handle = m_waiting.back();
        m_waiting.pop_back();
        handle.resume();
    }
    int waiting() const { return int(m_waiting.size()); }

    QCoro::Task<NativeAPIResponse> response(QString path, QueryItems query) override
    {
        if (hold) {
            Wait wait{this};
            co_await wait;
        }
        // Called after the wait, so the answer is the one prepared at release.
        auto task = FakeAPI::response(path, query);
        co_return co_await std::move(task);
    }
    QCoro::Task<NativeAPIResponse> send(QString path, QueryItems query, QByteArray body) override
    {
        if (hold) {
            Wait wait{this};
            co_await wait;
        }
        auto task = FakeAPI::send(path, query, body);
        co_return co_await std::move(task);
    }

private:
    struct Wait
    {
        HeldChangesAPI *api;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { api->m_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace kivo::test
