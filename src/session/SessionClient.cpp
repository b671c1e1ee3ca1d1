#include "session/SessionClient.h"

#include "kit/Error.h"
#include "platform/Clock.h"
#include "session/SessionError.h"
#include "session/WriteRoutes.h"

#include <QRegularExpression>

namespace kivo {

namespace {

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

const QSet<QString> &commonKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("brand_id"), QStringLiteral("days"),      QStringLiteral("limit"),
        QStringLiteral("page"),     QStringLiteral("per_page"),  QStringLiteral("start_date"),
        QStringLiteral("end_date"), QStringLiteral("from_date"), QStringLiteral("to_date"),
        QStringLiteral("months"),
    };
    return keys;
}

const QHash<QString, QSet<QString>> &extraKeys()
{
    static const QHash<QString, QSet<QString>> keys{
        {QStringLiteral("/brain/ledger/overview"), {QStringLiteral("from"), QStringLiteral("to")}},
        {QStringLiteral("/brain/ledger/crosscheck"), {QStringLiteral("from"), QStringLiteral("to")}},
        {QStringLiteral("/brain/ledger/decisions"),
         {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("what"), QStringLiteral("action"),
          QStringLiteral("q"), QStringLiteral("offset")}},
        {QStringLiteral("/connect/changes/target"), {QStringLiteral("object_type"), QStringLiteral("object_id")}},
    };
    return keys;
}

bool isRecoveryCycle(const QString &path)
{
    static const QRegularExpression cycle(
        QRegularExpression::anchoredPattern(QStringLiteral("^/brain/recovery/cycles/[A-Za-z0-9_-]{1,128}$")));
    return cycle.match(path).hasMatch();
}

APIResponse accepted(const SessionResponse &answer)
{
    return APIResponse{answer.data, answer.serverTime};
}

[[noreturn]] void throwUnsupported()
{
    throw URLError(URLError::Code::unsupportedURL);
}

QString refreshPath()
{
    return QStringLiteral("/auth/refresh");
}

// How long a failed renewal answers for callers that meet 401 after it ended.
constexpr qint64 failedRenewalStandsMs = 1000;

} // namespace

SessionClient::SessionClient(Transport transport, Sender sender)
    : SessionClient(std::move(transport), std::move(sender), Clock::system())
{}

SessionClient::SessionClient(Transport transport, Sender sender, Clock &clock)
    : m_state(std::make_shared<State>(State{std::move(transport), std::move(sender), &clock, {}, 0, 0, {}}))
{}

qint64 SessionClient::renewalVersion() const
{
    return m_state->renewalVersion;
}

const QSet<QString> &SessionClient::readablePaths()
{
    static const QSet<QString> paths{
        QStringLiteral("/auth/me"),
        QStringLiteral("/brands"),
        QStringLiteral("/overview/metrics"),
        QStringLiteral("/brain/recovery/operating"),
        QStringLiteral("/brain/recovery/readiness"),
        QStringLiteral("/overview/revenue-chart"),
        QStringLiteral("/campaigns"),
        QStringLiteral("/google/overview"),
        QStringLiteral("/billing/entitlement"),
        QStringLiteral("/facebook/overview"),
        QStringLiteral("/products"),
        QStringLiteral("/analytics/rto"),
        QStringLiteral("/analytics/rto/pnl"),
        QStringLiteral("/brain/recovery/latest"),
        QStringLiteral("/oauth/platforms"),
        QStringLiteral("/alerts"),
        QStringLiteral("/goals"),
        QStringLiteral("/storefront"),
        QStringLiteral("/overview/ai-health"),
        QStringLiteral("/overview/day-of-week"),
        QStringLiteral("/overview/top-interests"),
        QStringLiteral("/ai/connection"),
        QStringLiteral("/brain/ledger/overview"),
        QStringLiteral("/brain/ledger/crosscheck"),
        QStringLiteral("/brain/ledger/decisions"),
        QStringLiteral("/brain/recovery/history"),
        QStringLiteral("/connect/status"),
        QStringLiteral("/connect/changes/target"),
        QStringLiteral("/connect/changes"),
        QStringLiteral("/oauth/meta/ad-accounts"),
        QStringLiteral("/fx/rates"),
    };
    return paths;
}

bool SessionClient::isReadable(const QString &path, const QueryItems &query)
{
    if (!readablePaths().contains(path) && !isRecoveryCycle(path))
        return false;
    const auto extras = extraKeys().value(path);
    for (auto key = query.keyBegin(); key != query.keyEnd(); ++key) {
        if (!commonKeys().contains(*key) && !extras.contains(*key))
            return false;
    }
    return true;
}

QCoro::Task<APIResponse> SessionClient::response(QString path, QueryItems query)
{
    return read(m_state, std::move(path), std::move(query));
}

QCoro::Task<APIResponse> SessionClient::send(QString path, QueryItems query, QByteArray body)
{
    return write(m_state, std::move(path), std::move(query), std::move(body));
}

QCoro::Task<APIResponse> SessionClient::read(std::shared_ptr<State> state, QString path, QueryItems query)
{
    if (!isReadable(path, query))
        throwUnsupported();
    const qint64 noted = state->renewalVersion;
    const qint64 endedNoted = state->renewalsEnded;
    // Every call is made in a statement of its own: GCC 12 may destroy temporaries of a
    // full-expression that holds a co_await twice.
    auto request = state->transport(path, query, false);
    auto answer = co_await std::move(request);
    if (answer.status == 401) {
        // Another caller's successful renewal since this read began counts as ours.
        if (state->renewalVersion == noted) {
            auto renewing = renew(state, endedNoted);
            const auto renewal = co_await std::move(renewing);
            if (!isSuccess(renewal.status) && renewal.status != 401)
                throw SessionError::http(renewal.status);
        }
        auto repeat = state->transport(path, query, false);
        answer = co_await std::move(repeat);
    }
    if (isSuccess(answer.status)) {
        // The session works again (a sign-in since, say): a failed renewal speaks no more.
        state->failed.reset();
        co_return accepted(answer);
    }
    if (answer.status == 401)
        throw SessionError::signedOut();
    if (answer.status == 409 && path.startsWith(QLatin1String("/connect/")))
        throw WriteRefusal::from(409, answer.data);
    throw SessionError::http(answer.status);
}

QCoro::Task<APIResponse> SessionClient::write(std::shared_ptr<State> state, QString path, QueryItems query,
                                              QByteArray body)
{
    const auto route = WriteRoutes::route(path, query);
    if (!route)
        throwUnsupported();
    if (body.size() > route->maxBodyBytes)
        throw URLError(URLError::Code::dataLengthExceedsMaximum);
    const qint64 noted = state->renewalVersion;
    const qint64 endedNoted = state->renewalsEnded;
    auto request = state->sender(WriteRequest{path, query, body, route->headers, route->timeoutSeconds});
    const auto answer = co_await std::move(request);
    if (answer.status == 401) {
        // Never repeated: the write may be tried again by the person who made it.
        if (state->renewalVersion != noted)
            throw SessionError::renewedTryAgain();
        bool renewed = false;
        try {
            auto renewing = renew(state, endedNoted);
            renewed = isSuccess((co_await std::move(renewing)).status);
        } catch (...) {
        }
        if (renewed)
            throw SessionError::renewedTryAgain();
        throw SessionError::signedOut();
    }
    if (isSuccess(answer.status))
        co_return accepted(answer);
    throw WriteRefusal::from(answer.status, answer.data);
}

QCoro::Task<SessionResponse> SessionClient::renew(std::shared_ptr<State> state, qint64 endedNoted)
{
    // Everyone meeting 401 while a renewal runs waits for that one. A failed one answers
    // for whoever was already waiting on the server when it ended, and for a moment
    // after, so a burst of expired reads cannot hammer a refusing service.
    if (!state->renewal.isValid() || state->renewal.isFinished()) {
        if (const auto &failed = state->failed;
            failed
            && (state->renewalsEnded != endedNoted
                || state->clock->monotonicMs() - failed->endedAtMs < failedRenewalStandsMs)) {
            if (failed->error)
                std::rethrow_exception(failed->error);
            co_return *failed->answer;
        }
        state->renewal = SharedTask<SessionResponse>::start(runRenewal(state));
    }
    const auto renewal = state->renewal;
    co_return co_await renewal;
}

QCoro::Task<SessionResponse> SessionClient::runRenewal(std::shared_ptr<State> state)
{
    // A task of its own, so it finishes for all who joined even when its starter is gone.
    try {
        auto request = state->transport(refreshPath(), {}, true);
        auto answer = co_await std::move(request);
        if (isSuccess(answer.status)) {
            ++state->renewalVersion;
            state->failed.reset();
        } else {
            state->failed = FailedRenewal{answer, {}, state->clock->monotonicMs()};
        }
        ++state->renewalsEnded;
        state->renewal = {};
        co_return answer;
    } catch (...) {
        state->failed = FailedRenewal{std::nullopt, std::current_exception(), state->clock->monotonicMs()};
        ++state->renewalsEnded;
        state->renewal = {};
        throw;
    }
}

} // namespace kivo
