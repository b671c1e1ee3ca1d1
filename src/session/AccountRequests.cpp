/*
 * Carries the account's backend requests. The public calls go to the session client, which calls
 * back into transport() or post() through functions that hold this object weakly. Both check the
 * page and build the address, run a fetch script in the page and turn its JSON result into a
 * SessionResponse. They differ in failure: a read passes the script's error on, while a write
 * whose script fails ends as unconfirmed.
 */
#include "session/AccountRequests.h"

#include "BuildSettings.h"
#include "kit/Log.h"
#include "session/AccountPage.h"
#include "session/DesktopRuntime.h"
#include "session/PageFetch.h"
#include "session/SessionError.h"

#include <QJsonValue>
#include <QPointer>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The client's two functions hold the requests weakly: once they are gone they fail as
// cancelled instead of reaching into them.
QCoro::Task<SessionResponse> transportOf(QPointer<AccountRequests> requests, QString path, QueryItems query, bool post)
{
    if (!requests)
        throw CancelledError();
    // Past the co_await neither this function nor transport() uses a member, so the requests may
    // be destroyed while the script runs.
    auto sending = requests->transport(std::move(path), std::move(query), post);
    co_return co_await std::move(sending);
}

QCoro::Task<SessionResponse> postOf(QPointer<AccountRequests> requests, WriteRequest write)
{
    if (!requests)
        throw CancelledError();
    auto sending = requests->post(std::move(write));
    co_return co_await std::move(sending);
}

} // namespace

AccountRequests::AccountRequests(AccountPage &page, Readiness ready, Clock &clock, QObject *parent)
    : QObject(parent), m_page(page), m_ready(std::move(ready))
{
    const QPointer<AccountRequests> self(this);
    m_client = std::make_unique<SessionClient>(
        [self](QString path, QueryItems query, bool post) {
            return transportOf(self, std::move(path), std::move(query), post);
        },
        [self](WriteRequest write) { return postOf(self, std::move(write)); }, clock);
}

AccountRequests::~AccountRequests() = default;

QString AccountRequests::origin()
{
    return QString::fromLatin1(build::webOrigin);
}

QCoro::Task<APIResponse> AccountRequests::response(QString path, QueryItems query)
{
    return m_client->response(std::move(path), std::move(query));
}

QCoro::Task<APIResponse> AccountRequests::send(QString path, QueryItems query, QByteArray body)
{
    return m_client->send(std::move(path), std::move(query), std::move(body));
}

// Runs before any script, so notReady from here means nothing was sent. An address that does not
// form a valid URL counts as not ready too.
QString AccountRequests::readyEndpoint(const QString &path, const QueryItems &query) const
{
    const QUrl address = m_page.url();
    if (!m_ready() || address.isEmpty() || !DesktopRuntime::isPelorin(address))
        throw SessionError::notReady();
    const auto endpoint = PageFetch::endpoint(origin(), path, query);
    if (!endpoint)
        throw SessionError::notReady();
    return *endpoint;
}

QCoro::Task<SessionResponse> AccountRequests::transport(QString path, QueryItems query, bool post)
{
    const QString endpoint = readyEndpoint(path, query);
    // The script ends its own fetch after readLimit; answerGrace on top leaves it time to report
    // that before the page gives up.
    auto running = m_page.runScript(PageFetch::readScript(), PageFetch::readArguments(origin(), endpoint, post),
                                    PageFetch::readLimit + PageFetch::answerGrace);
    const QJsonValue result = co_await std::move(running);
    const auto answer = PageFetch::response(result);
    if (!answer)
        throw URLError(URLError::Code::badServerResponse);
    co_return *answer;
}

QCoro::Task<SessionResponse> AccountRequests::post(WriteRequest write)
{
    const QString endpoint = readyEndpoint(write.path, write.query);
    // Stateless makes a sequence cut off at the end an error, and ConvertInitialBom keeps a
    // leading byte order mark, so the text sent stands for the same bytes as the body.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The type must be QString, not auto: the decoder works only on this conversion, and
    // hasError() below depends on it.
    const QString payload = decoder(write.body);
    if (decoder.hasError())
        throw URLError(URLError::Code::cannotDecodeRawData);

    const std::chrono::milliseconds limit = std::chrono::seconds(write.timeoutSeconds);
    QJsonValue result;
    try {
        auto running = m_page.runScript(
            PageFetch::writeScript(),
            PageFetch::writeArguments(origin(), endpoint, payload, write.headers, write.timeoutSeconds),
            limit + PageFetch::answerGrace);
        result = co_await std::move(running);
    } catch (const Error &) {
        // It may or may not have reached the service; it is never sent again here.
        qCInfo(logSession, "Kivo Ads write: no answer for %s", qUtf8Printable(write.path));
        throw SessionError::unconfirmed();
    }
    // An error status such as 500 is still an answer and is returned, not thrown.
    const auto answer = PageFetch::response(result);
    if (!answer)
        throw SessionError::unconfirmed();
    qCInfo(logSession, "Kivo Ads write: %s answered %d", qUtf8Printable(write.path), answer->status);
    co_return *answer;
}

} // namespace kivo
