#pragma once

#include "kit/SharedTask.h"
#include "session/APIResponse.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kivo {

class Clock;

// The gate of every backend read and write: only allow-listed paths, query keys and
// write routes pass; a 401 renews the session once for everyone waiting; a read is
// repeated once after a renewal, a write never. Main thread only.
class SessionClient
{
public:
    // Runs one request in the signed-in page: a GET when `post` is false, a POST when
    // true (only the renewal posts here). Gives every answer the server sent, whatever
    // its status; throws only when there was no answer (page not ready, script failure,
    // malformed result).
    using Transport = std::function<QCoro::Task<SessionResponse>(QString path, QueryItems query, bool post)>;
    // Runs one write in the page. Gives every answer; throws SessionError
    // unconfirmed without one, notReady when the page cannot carry requests.
    using Sender = std::function<QCoro::Task<SessionResponse>(WriteRequest write)>;

    // The clock times how long a failed renewal stands for later callers.
    SessionClient(Transport transport, Sender sender, Clock &clock);
    SessionClient(const SessionClient &) = delete;
    SessionClient &operator=(const SessionClient &) = delete;

    // Throws URLError unsupportedURL (nothing sent) for a path or key off the lists,
    // the transport's errors, SessionError (http, signedOut) and, for a 409
    // under "/connect/", WriteRefusal.
    QCoro::Task<APIResponse> response(QString path, QueryItems query);

    // Throws URLError unsupportedURL or dataLengthExceedsMaximum (nothing sent), the
    // sender's errors, SessionError (renewedTryAgain, signedOut) and
    // WriteRefusal for any other answer outside 2xx.
    QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray body);

    // Renewals answered 2xx so far.
    qint64 renewalVersion() const;

    // The fixed paths a read may ask for, besides one recovery cycle by id.
    static const QSet<QString> &readablePaths();
    // Whether a read of this path with these keys is allowed at all.
    static bool isReadable(const QString &path, const QueryItems &query);

private:
    // Shared with the running coroutines, so an answer arriving after the client has
    // gone touches nothing freed.
    // A renewal that did not succeed: its answer (neither 2xx) or its error.
    struct FailedRenewal
    {
        std::optional<SessionResponse> answer;
        std::exception_ptr error;
        qint64 endedAtMs = 0;
    };

    struct State
    {
        Transport transport;
        Sender sender;
        Clock *clock;
        SharedTask<SessionResponse> renewal;
        qint64 renewalVersion = 0;
        // Renewals ended so far, whatever their outcome.
        qint64 renewalsEnded = 0;
        // The last renewal, when it failed and none has succeeded since.
        std::optional<FailedRenewal> failed;
    };

    static QCoro::Task<APIResponse> read(std::shared_ptr<State> state, QString path, QueryItems query);
    static QCoro::Task<APIResponse> write(std::shared_ptr<State> state, QString path, QueryItems query,
                                          QByteArray body);
    static QCoro::Task<SessionResponse> renew(std::shared_ptr<State> state, qint64 endedNoted);
    static QCoro::Task<SessionResponse> runRenewal(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace kivo
