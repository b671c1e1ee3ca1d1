#pragma once

#include "kit/SharedTask.h"
#include "session/APIReading.h"

#include <QHash>
#include <QString>

#include <memory>

namespace kivo {

// Every store's reads go through this one object: a read equal to one already out
// (same path, same query, same session) joins it and gets the same answer or the same
// error instead of going out again. Nothing is kept once an answer is in, so every read
// after it goes out anew; writes always go straight through. Main thread only.
class SharedReads final : public APIWriting
{
public:
    // `api` must outlive this and every read it starts.
    explicit SharedReads(APIWriting &api) : m_api(api) {}

    QCoro::Task<APIResponse> response(QString path, QueryItems query) override;
    QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray body) override;

    // Reads out now, counted once however many wait for them.
    qsizetype inFlight() const { return m_inFlight->size(); }
    // The session they were made in ended (a sign-out, another user): reads out now
    // still answer their own callers, but no read started from here on joins them.
    void endSession() { ++m_session; }

private:
    using InFlight = QHash<QString, SharedTask<APIResponse>>;

    static QString key(quint64 session, const QString &path, const QueryItems &query);
    static QCoro::Task<APIResponse> forward(std::shared_ptr<InFlight> inFlight, QString key,
                                            QCoro::Task<APIResponse> read);

    APIWriting &m_api;
    // Shared with the reads out, so one that ends after this object has gone is safe.
    std::shared_ptr<InFlight> m_inFlight = std::make_shared<InFlight>();
    quint64 m_session = 0;
};

} // namespace kivo
