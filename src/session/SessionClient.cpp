#include "session/SessionClient.h"

#include "kit/Error.h"
#include "platform/Clock.h"
#include "session/SessionError.h"
#include "session/WriteRoutes.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

const QSet<QString> &commonKeys()
{
    static const QSet<QString> keys{
        u"brand_id"_s,   u"days"_s,     u"limit"_s,     u"page"_s,    u"per_page"_s,
        u"start_date"_s, u"end_date"_s, u"from_date"_s, u"to_date"_s, u"months"_s,
    };
    return keys;
}

const QHash<QString, QSet<QString>> &extraKeys()
{
    static const QHash<QString, QSet<QString>> keys{
        {u"/brain/ledger/overview"_s, {u"from"_s, u"to"_s}},
        {u"/brain/ledger/crosscheck"_s, {u"from"_s, u"to"_s}},
        {u"/brain/ledger/decisions"_s, {u"from"_s, u"to"_s, u"what"_s, u"action"_s, u"q"_s, u"offset"_s}},
        {u"/connect/changes/target"_s, {u"object_type"_s, u"object_id"_s}},
    };
    return keys;
}

bool isRecoveryCycle(const QString &path)
{
    static const QRegularExpression cycle(
        QRegularExpression::anchoredPattern(u"^/brain/recovery/cycles/[A-Za-z0-9_-]{1,128}$"_s));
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
    return u"/auth/refresh"_s;
}

// How long a failed renewal answers for callers that meet 401 after it ended.
constexpr qint64 failedRenewalStandsMs = 1000;

} // namespace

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
        u"/auth/me"_s,
        u"/brands"_s,
        u"/overview/metrics"_s,
        u"/brain/recovery/operating"_s,
        u"/brain/recovery/readiness"_s,
        u"/overview/revenue-chart"_s,
        u"/campaigns"_s,
        u"/google/overview"_s,
        u"/billing/entitlement"_s,
        u"/facebook/overview"_s,
        u"/products"_s,
        u"/analytics/rto"_s,
        u"/analytics/rto/pnl"_s,
        u"/brain/recovery/latest"_s,
        u"/oauth/platforms"_s,
        u"/alerts"_s,
        u"/goals"_s,
        u"/storefront"_s,
        u"/overview/ai-health"_s,
        u"/overview/day-of-week"_s,
        u"/overview/top-interests"_s,
        u"/ai/connection"_s,
        u"/brain/ledger/overview"_s,
        u"/brain/ledger/crosscheck"_s,
        u"/brain/ledger/decisions"_s,
        u"/brain/recovery/history"_s,
        u"/connect/status"_s,
        u"/connect/changes/target"_s,
        u"/connect/changes"_s,
        u"/oauth/meta/ad-accounts"_s,
        u"/fx/rates"_s,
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
    if (answer.status == 409 && path.startsWith("/connect/"_L1))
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
        } catch (const Error &) {
            // A renewal that failed outright leaves the write signed out, as a refused one.
            renewed = false;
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
    } catch (const Error &) {
        state->failed = FailedRenewal{std::nullopt, std::current_exception(), state->clock->monotonicMs()};
        ++state->renewalsEnded;
        state->renewal = {};
        throw;
    }
}

} // namespace kivo
