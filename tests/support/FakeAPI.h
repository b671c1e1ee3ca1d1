#pragma once

#include "session/APIReading.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>

#include <coroutine>
#include <exception>
#include <memory>
#include <variant>
#include <vector>

namespace kivo::test {

// A backend that answers at once from a table: path -> body or error. Unknown paths
// fail as the session client fails an address outside its allow-list. Every request is
// recorded as it arrives.
//
// Requests for a held path (or every request, with holdAll) wait, as on a slow service,
// until the test releases them: with the table's answer as it stands at release, or with
// an answer or failure of the test's own.
class FakeAPI : public APIWriting
{
public:
    struct Request
    {
        QString path;
        QueryItems query;
        QByteArray body;
        bool isWrite = false;
    };

    // One request that was held. It stays listed after it is released.
    class Held
    {
    public:
        explicit Held(Request request) : request(std::move(request)) {}

        bool isWaiting() const { return !m_released; }
        void release();
        void answer(QByteArray body, std::optional<QDateTime> serverTime = {});
        void fail(std::exception_ptr error);

        const Request request;

    private:
        friend class FakeAPI;
        struct Wait;

        bool m_released = false;
        std::coroutine_handle<> m_waiter;
        std::optional<std::variant<APIResponse, std::exception_ptr>> m_own;
    };

    void answer(const QString &path, QByteArray body, std::optional<QDateTime> serverTime = {});
    void fail(const QString &path, std::exception_ptr error);

    QCoro::Task<APIResponse> response(QString path, QueryItems query) override;
    QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray body) override;

    // How many requests asked for the path.
    int reads(const QString &path) const;
    // The path of every request, in arrival order.
    QStringList paths() const;

    void hold(const QString &path);
    void holdAll();
    // Later requests go through at once; those waiting keep waiting.
    void stopHolding();
    // Stops holding the path and answers its waiting requests, oldest first.
    void release(const QString &path);
    // Stops holding anything and answers every waiting request, oldest first.
    void releaseAll();
    void releaseOldest();
    void releaseNewest();
    // Waiting requests, for one path or, without one, for any.
    int waiting(const QString &path = {}) const;
    // The held requests in arrival order, released or not.
    Held &held(qsizetype index);
    qsizetype heldCount() const { return qsizetype(m_held.size()); }

    QList<Request> requests;

private:
    QCoro::Task<APIResponse> arrive(Request request);
    APIResponse reply(const QString &path);
    std::vector<Held *> waitingFor(const QString &path) const;

    QMap<QString, std::variant<APIResponse, std::exception_ptr>> m_answers;
    QSet<QString> m_heldPaths;
    bool m_holdAll = false;
    // Stable addresses: a waiting coroutine keeps a reference to its entry.
    std::vector<std::unique_ptr<Held>> m_held;
};

} // namespace kivo::test
