#include "session/SharedReads.h"

#include <QScopeGuard>
#include <QUrl>

namespace kivo {

QString SharedReads::key(quint64 session, const QString &path, const QueryItems &query)
{
    // Encoded, so no name or value can pass for a separator.
    QString text = QString::number(session) + QLatin1Char('|') + QString::fromLatin1(QUrl::toPercentEncoding(path));
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        text += QLatin1Char('&');
        text += QString::fromLatin1(QUrl::toPercentEncoding(it.key()));
        text += QLatin1Char('=');
        text += QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
    }
    return text;
}

QCoro::Task<APIResponse> SharedReads::forward(std::shared_ptr<InFlight> inFlight, QString key,
                                              QCoro::Task<APIResponse> read)
{
    // Forgotten before the waiters hear the answer, so a read they start at once goes out.
    const auto forget = qScopeGuard([&] { inFlight->remove(key); });
    APIResponse answer = co_await std::move(read);
    co_return answer;
}

QCoro::Task<APIResponse> SharedReads::response(QString path, QueryItems query)
{
    const QString readKey = key(m_session, path, query);
    SharedTask<APIResponse> shared = m_inFlight->value(readKey);
    if (!shared.isValid()) {
        shared = SharedTask<APIResponse>::start(forward(m_inFlight, readKey, m_api.response(path, query)));
        // An answer that came at once is not out any more.
        if (!shared.isFinished())
            m_inFlight->insert(readKey, shared);
    }
    co_return co_await shared;
}

QCoro::Task<APIResponse> SharedReads::send(QString path, QueryItems query, QByteArray body)
{
    return m_api.send(std::move(path), std::move(query), std::move(body));
}

} // namespace kivo
