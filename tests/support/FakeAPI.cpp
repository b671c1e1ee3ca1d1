/*
 * Reads and writes funnel into one coroutine, which records the request, then answers from the
 * table or parks on an entry of its own until a test lets it go. Letting go resumes the coroutine
 * inside the releasing call, so code awaiting it may run, and send further requests, before that
 * call returns. A reply given to the entry wins over the table. Entries are never removed, so
 * pointers and indexes to them stay good for the fake's lifetime.
 */
#include "FakeAPI.h"

#include "kit/Error.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kivo::test {

// Only points at the entry: the compiler may copy an awaiter on its way in.
struct FakeAPI::Held::Wait
{
    Held *held;
    bool await_ready() const noexcept { return held->m_released; }
    void await_suspend(std::coroutine_handle<> waiter) const noexcept { held->m_waiter = waiter; }
    void await_resume() const noexcept {}
};

void FakeAPI::Held::release()
{
    if (m_released) {
        ADD_FAILURE() << "released twice: " << request.path.toStdString();
        return;
    }
    // Set before resuming, so code that runs during the resume no longer sees this entry as
    // waiting.
    m_released = true;
    // The handle is emptied first: the coroutine may finish and free its frame inside resume().
    if (auto waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

void FakeAPI::Held::answer(QByteArray body, std::optional<QDateTime> serverTime)
{
    // Stored before release(), because the resumed coroutine reads it during that call.
    m_own = APIResponse{std::move(body), std::move(serverTime)};
    release();
}

void FakeAPI::Held::fail(std::exception_ptr error)
{
    m_own = std::move(error);
    release();
}

void FakeAPI::answer(const QString &path, QByteArray body, std::optional<QDateTime> serverTime)
{
    // A path has one outcome, so this replaces an earlier answer or failure.
    m_answers.insert(path, APIResponse{std::move(body), std::move(serverTime)});
}

void FakeAPI::fail(const QString &path, std::exception_ptr error)
{
    m_answers.insert(path, std::move(error));
}

APIResponse FakeAPI::reply(const QString &path)
{
    // Only the path is matched; the query, the body and whether it is a write play no part.
    const auto found = m_answers.constFind(path);
    if (found == m_answers.cend())
        throw URLError(URLError::Code::unsupportedURL);
    if (const auto *error = std::get_if<std::exception_ptr>(&*found))
        std::rethrow_exception(*error);
    return std::get<APIResponse>(*found);
}

QCoro::Task<APIResponse> FakeAPI::arrive(Request request)
{
    requests.append(request);
    // Decided once, on arrival: a later hold() does not stop a request already answered.
    if (m_holdAll || m_heldPaths.contains(request.path)) {
        Held &held = *m_held.emplace_back(std::make_unique<Held>(request));
        // In a statement of its own: GCC 12 destroys a braced temporary of a co_await
        // expression twice.
        Held::Wait wait{&held};
        co_await wait;
        // Empty after a plain release(), which falls through to the table.
        if (held.m_own) {
            if (const auto *error = std::get_if<std::exception_ptr>(&*held.m_own))
                std::rethrow_exception(*error);
            co_return std::get<APIResponse>(*held.m_own);
        }
    }
    co_return reply(request.path);
}

QCoro::Task<APIResponse> FakeAPI::response(QString path, QueryItems query)
{
    return arrive({std::move(path), std::move(query), {}, false});
}

QCoro::Task<APIResponse> FakeAPI::send(QString path, QueryItems query, QByteArray body)
{
    return arrive({std::move(path), std::move(query), std::move(body), true});
}

int FakeAPI::reads(const QString &path) const
{
    return int(std::count_if(requests.cbegin(), requests.cend(),
                             [&path](const Request &request) { return request.path == path; }));
}

QStringList FakeAPI::paths() const
{
    QStringList result;
    for (const auto &request : requests)
        result << request.path;
    return result;
}

void FakeAPI::hold(const QString &path)
{
    m_heldPaths.insert(path);
}

void FakeAPI::holdAll()
{
    m_holdAll = true;
}

void FakeAPI::stopHolding()
{
    m_holdAll = false;
    m_heldPaths.clear();
}

std::vector<FakeAPI::Held *> FakeAPI::waitingFor(const QString &path) const
{
    std::vector<Held *> result;
    for (const auto &held : m_held) {
        if (held->isWaiting() && (path.isEmpty() || held->request.path == path))
            result.push_back(held.get());
    }
    return result;
}

// The list is taken first: a released request may send the next one, held or not.
void FakeAPI::release(const QString &path)
{
    // Does not undo holdAll(): under it, a follow-up request for this path still waits.
    m_heldPaths.remove(path);
    for (Held *held : waitingFor(path))
        held->release();
}

void FakeAPI::releaseAll()
{
    // Comes first, so requests sent by resumed code are not parked after the list was taken.
    stopHolding();
    for (Held *held : waitingFor({}))
        held->release();
}

void FakeAPI::releaseOldest()
{
    const auto waiting = waitingFor({});
    if (waiting.empty())
        ADD_FAILURE() << "no request waits";
    else
        waiting.front()->release();
}

void FakeAPI::releaseNewest()
{
    const auto waiting = waitingFor({});
    if (waiting.empty())
        ADD_FAILURE() << "no request waits";
    else
        waiting.back()->release();
}

int FakeAPI::waiting(const QString &path) const
{
    return int(waitingFor(path).size());
}

FakeAPI::Held &FakeAPI::held(qsizetype index)
{
    // The expectation does not stop the test; at() then throws. An index of -1 passes it, but
    // becomes a huge size_t and throws too.
    EXPECT_LT(index, heldCount()) << "no such held request";
    return *m_held.at(size_t(index));
}

} // namespace kivo::test
