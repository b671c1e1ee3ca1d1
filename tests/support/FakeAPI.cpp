#include "FakeAPI.h"

#include "kit/Error.h"

#include <algorithm>

namespace kivo::test {

void FakeAPI::answer(const QString &path, QByteArray body, std::optional<QDateTime> serverTime)
{
    m_answers.insert(path, NativeAPIResponse{std::move(body), std::move(serverTime)});
}

void FakeAPI::fail(const QString &path, std::exception_ptr error)
{
    m_answers.insert(path, std::move(error));
}

NativeAPIResponse FakeAPI::reply(const QString &path)
{
    const auto found = m_answers.constFind(path);
    if (found == m_answers.cend())
        throw URLError(URLError::Code::unsupportedURL);
    if (const auto *error = std::get_if<std::exception_ptr>(&*found))
        std::rethrow_exception(*error);
    return std::get<NativeAPIResponse>(*found);
}

QCoro::Task<NativeAPIResponse> FakeAPI::response(QString path, QueryItems query)
{
    requests.append({path, query, {}, false});
    co_return reply(path);
}

QCoro::Task<NativeAPIResponse> FakeAPI::send(QString path, QueryItems query, QByteArray body)
{
    requests.append({path, query, body, true});
    co_return reply(path);
}

int FakeAPI::reads(const QString &path) const
{
    return int(std::count_if(requests.cbegin(), requests.cend(),
                             [&path](const Request &request) { return request.path == path; }));
}

} // namespace kivo::test
