#pragma once

#include "session/APIReading.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <exception>
#include <variant>

namespace kivo::test {

// A backend that answers at once from a table: path -> body or error. Unknown paths
// fail as the session client fails an address outside its allow-list. Every request is
// recorded.
class FakeAPI : public APIWriting
{
public:
    struct Request
    {
        QString path;
        QueryItems query;
        QByteArray body;
        bool isWrite = false;
    };

    void answer(const QString &path, QByteArray body, std::optional<QDateTime> serverTime = {});
    void fail(const QString &path, std::exception_ptr error);

    QCoro::Task<NativeAPIResponse> response(QString path, QueryItems query) override;
    QCoro::Task<NativeAPIResponse> send(QString path, QueryItems query, QByteArray body) override;

    // How many requests asked for the path.
    int reads(const QString &path) const;

    QList<Request> requests;

private:
    NativeAPIResponse reply(const QString &path);

    QMap<QString, std::variant<NativeAPIResponse, std::exception_ptr>> m_answers;
};

} // namespace kivo::test
