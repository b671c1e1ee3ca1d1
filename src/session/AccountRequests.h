#pragma once

#include "session/APIReading.h"
#include "session/SessionClient.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kivo {

class AccountPage;
class Clock;

// The road to the backend: every read and write runs as a fetch script inside the
// account's page, under the session client's gate and renewal. Main thread only.
class AccountRequests : public QObject, public APIWriting
{
    Q_OBJECT

public:
    // Tells whether the page carries requests (a page of the service finished loading).
    using Readiness = std::function<bool()>;

    // The page and the clock must outlive the requests.
    AccountRequests(AccountPage &page, Readiness ready, Clock &clock, QObject *parent = nullptr);
    ~AccountRequests() override;

    // The service's origin every request and page of the account belongs to.
    static QString origin();

    SessionClient &client() { return *m_client; }

    QCoro::Task<APIResponse> response(QString path, QueryItems query) override;
    QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray body) override;

    // The page fetch bridge: the session client's transport (reads, and the renewal
    // with `post`) and sender (writes). They check neither paths nor keys.
    QCoro::Task<SessionResponse> transport(QString path, QueryItems query, bool post);
    QCoro::Task<SessionResponse> post(WriteRequest write);

private:
    // The endpoint of a request, or notReady when the page cannot carry it.
    QString readyEndpoint(const QString &path, const QueryItems &query) const;

    AccountPage &m_page;
    Readiness m_ready;
    std::unique_ptr<SessionClient> m_client;
};

} // namespace kivo
