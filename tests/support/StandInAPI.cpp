#include "StandInAPI.h"

#include "kit/HTTPDate.h"
#include "session/PageFetch.h"
#include "session/SessionError.h"

#include "StandInService.h"

#include <gtest/gtest.h>
#include <httplib.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

std::unique_ptr<StandInService> startStandIn()
{
    StandInService::Options options;
    // Port 0 leaves the choice to the system, so tests running side by side do not compete for one
    // number; the client asks port() for the result.
    options.port = 0;
    auto service = std::make_unique<StandInService>(options);
    if (service->start())
        return service;
    ADD_FAILURE() << "the stand-in does not serve: " << service->error();
    return nullptr;
}

StandInAPI::StandInAPI(StandInService &service, const std::string &email)
    : m_http(std::make_unique<httplib::SSLClient>("127.0.0.1", service.port()))
    , m_cookie(std::string(StandInService::sessionCookie) + "=" + service.openSession(email))
    , m_client(
          [this](QString path, QueryItems query, bool post) -> QCoro::Task<SessionResponse> {
              // exchange() tells a POST from a GET by a body pointer that is not null, so a POST
              // without content still passes an empty array.
              static const QByteArray none;
              co_return exchange(path, query, post ? &none : nullptr);
          },
          [this](WriteRequest write) -> QCoro::Task<SessionResponse> {
              co_return exchange(write.path, write.query, &write.body);
          },
          m_clock)
{
    // The stand-in's throwaway certificate.
    m_http->enable_server_certificate_verification(false);
}

StandInAPI::~StandInAPI() = default;

QCoro::Task<APIResponse> StandInAPI::response(QString path, QueryItems query)
{
    return m_client.response(std::move(path), std::move(query));
}

QCoro::Task<APIResponse> StandInAPI::send(QString path, QueryItems query, QByteArray body)
{
    return m_client.send(std::move(path), std::move(query), std::move(body));
}

SessionResponse StandInAPI::exchange(const QString &path, const QueryItems &query, const QByteArray *body)
{
    // The address the page would fetch, without its origin.
    const auto target = PageFetch::endpoint(QString(), path, query);
    if (!target)
        throw URLError(URLError::Code::unsupportedURL);
    const httplib::Headers headers{{"Cookie", m_cookie}};
    const std::string address = target->toStdString();
    const auto result = body ? m_http->Post(address.c_str(), headers, body->toStdString(), "application/json")
                             : m_http->Get(address.c_str(), headers);
    // No result means no HTTP answer at all, such as a refused connection. An error status like
    // 403 is a result and goes back to the client, which judges it.
    if (!result)
        throw SessionError::notReady();
    return {result->status, QByteArray::fromStdString(result->body),
            HTTPDate::parse(QString::fromStdString(result->get_header_value("Date")))};
}

} // namespace kivo::test
