#pragma once

#include "session/APIReading.h"
#include "session/SessionClient.h"

#include "ManualClock.h"

#include <memory>
#include <string>

namespace httplib {
class SSLClient;
}

namespace kivo::test {

class StandInService;

// A stand-in serving on a free port of loopback; none, with the failure reported to the
// test, when it cannot serve.
std::unique_ptr<StandInService> startStandIn();

// The client's own gate of every backend request (SessionClient, with its allow-lists and
// its reading of refusals) over plain HTTPS to a stand-in on loopback, signed in as one
// user: for tests of the client's stores against the stand-in without a web page. Each
// request is answered before the call returns. Main thread only.
class StandInAPI : public APIWriting
{
public:
    // `email`: whose session it is; empty for one a test opened without an address.
    StandInAPI(StandInService &service, const std::string &email);
    ~StandInAPI() override;

    QCoro::Task<APIResponse> response(QString path, QueryItems query) override;
    QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray body) override;

private:
    SessionResponse exchange(const QString &path, const QueryItems &query, const QByteArray *body);

    std::unique_ptr<httplib::SSLClient> m_http;
    std::string m_cookie;
    ManualClock m_clock;
    SessionClient m_client;
};

} // namespace kivo::test
