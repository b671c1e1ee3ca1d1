/*
 * Plays the web page for session tests. load() and stop() only record, and the test then ends the
 * load with finishLoad() or failLoad(). runScript() logs a Call that the responder answers at once
 * or the test resolves later, and endProcess() fails those still open. State is updated before
 * each signal, so a slot reads the new values.
 */
#include "support/FakeAccountPage.h"

#include "session/SessionError.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

QString FakeAccountPage::Call::path() const
{
    // An endpoint path of /api/v1/brands gives /brands; one without the prefix comes back whole.
    const QString prefix = u"/api/v1"_s;
    const QString path = QUrl(endpoint()).path();
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

void FakeAccountPage::load(const QUrl &address)
{
    loads.append(address);
    m_loadingUrl = address;
    m_loading = true;
}

void FakeAccountPage::stop()
{
    ++stops;
    m_loading = false;
}

QCoro::Task<QJsonValue> FakeAccountPage::runScript(QString body, QJsonObject arguments, std::chrono::milliseconds limit)
{
    // Shared, so the test's list and the waiting coroutine hold the same result.
    auto call = std::make_shared<Call>(Call{std::move(body), std::move(arguments), limit, {}});
    calls.append(call);
    if (responder) {
        if (auto answer = responder(*call))
            call->result.resolve(std::move(*answer));
    }
    co_return co_await call->result;
}

QList<std::shared_ptr<FakeAccountPage::Call>> FakeAccountPage::pending() const
{
    QList<std::shared_ptr<Call>> open;
    for (const auto &call : calls) {
        if (!call->result.isDone())
            open.append(call);
    }
    return open;
}

void FakeAccountPage::finishLoad()
{
    m_loading = false;
    // Reloading the address already shown emits loadFinished alone.
    if (m_url != m_loadingUrl) {
        m_url = m_loadingUrl;
        Q_EMIT urlChanged();
    }
    Q_EMIT loadFinished();
}

void FakeAccountPage::failLoad(bool cancelled)
{
    m_loading = false;
    Q_EMIT loadFailed(cancelled, cancelled ? u"cancelled"_s : u"unreachable"_s);
}

void FakeAccountPage::navigate(const QUrl &address)
{
    m_url = address;
    Q_EMIT urlChanged();
}

void FakeAccountPage::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void FakeAccountPage::endProcess()
{
    m_loading = false;
    // pending() returns its own list, so a script that resumes here may add calls without
    // disturbing the loop.
    for (const auto &call : pending())
        call->result.fail(SessionError::notReady());
    Q_EMIT contentProcessEnded();
}

QJsonValue fetchResult(int status, const QByteArray &body, const QString &serverDate)
{
    // An empty date becomes JSON null, not an empty string.
    return QJsonObject{
        {u"status"_s, status},
        {u"body"_s, QString::fromUtf8(body)},
        {u"serverDate"_s, serverDate.isEmpty() ? QJsonValue() : QJsonValue(serverDate)},
    };
}

} // namespace kivo::test
