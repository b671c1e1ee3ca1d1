#pragma once

#include "kit/Error.h"
#include "session/APIReading.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <coroutine>
#include <exception>
#include <memory>
#include <variant>

namespace kivo::test {

// A backend that answers from a table, at once or, for the paths on hold, only when the
// test releases them, so a test can run other operations while a read is outstanding.
// The answer is the one in the table when the read is released.
class HeldAPI : public APIReading
{
public:
    struct Request
    {
        QString path;
        QueryItems query;
    };

    void answer(const QString &path, QByteArray body, std::optional<QDateTime> serverTime = {})
    {
        m_answers.insert(path, NativeAPIResponse{std::move(body), std::move(serverTime)});
    }
    void fail(const QString &path) { m_answers.insert(path, std::make_exception_ptr(URLError(URLError::Code::timedOut))); }

    void hold(const QString &path) { m_held.insert(path); }
    // Resumes every waiting read of the path, oldest first, and answers later ones at once.
    void release(const QString &path)
    {
        m_held.remove(path);
        const auto waiting = m_waiting.values(path);
        m_waiting.remove(path);
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
            (*it)->open();
    }
    int waiting(const QString &path) const { return int(m_waiting.count(path)); }

    QCoro::Task<NativeAPIResponse> response(QString path, QueryItems query) override
    {
        requests.append({path, query});
        if (m_held.contains(path)) {
            auto gate = std::make_shared<Gate>();
            m_waiting.insert(path, gate);
            co_await Wait{gate};
        }
        const auto found = m_answers.constFind(path);
        if (found == m_answers.cend())
            throw URLError(URLError::Code::unsupportedURL);
        if (const auto *error = std::get_if<std::exception_ptr>(&*found))
            std::rethrow_exception(*error);
        co_return std::get<NativeAPIResponse>(*found);
    }

    QList<Request> requests;

    QStringList paths() const
    {
        QStringList result;
        for (const auto &request : requests)
            result << request.path;
        return result;
    }

private:
    struct Gate
    {
        std::coroutine_handle<> waiter;
        bool opened = false;

        void open()
        {
            opened = true;
            if (waiter)
                std::exchange(waiter, {}).resume();
        }
    };

    // The awaiter may be copied on its way into the coroutine, so it only points at the gate.
    struct Wait
    {
        std::shared_ptr<Gate> gate;

        bool await_ready() const noexcept { return gate->opened; }
        void await_suspend(std::coroutine_handle<> handle) const noexcept { gate->waiter = handle; }
        void await_resume() const noexcept {}
    };

    QMap<QString, std::variant<NativeAPIResponse, std::exception_ptr>> m_answers;
    QSet<QString> m_held;
    QMultiMap<QString, std::shared_ptr<Gate>> m_waiting;
};

} // namespace kivo::test
