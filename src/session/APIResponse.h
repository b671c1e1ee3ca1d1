#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace kivo {

using QueryItems = QMap<QString, QString>;

// A 2xx answer of the backend; the caller decodes the bytes.
struct APIResponse
{
    QByteArray data;
    // The server's clock at the answer, from its "Date" header.
    std::optional<QDateTime> serverTime;

    bool operator==(const APIResponse &) const = default;
};

// The raw answer of the page fetch bridge, whatever its status.
struct SessionResponse
{
    int status = 0;
    QByteArray data;
    std::optional<QDateTime> serverTime;

    bool operator==(const SessionResponse &) const = default;
};

// One write as the session client hands it to the page fetch bridge.
struct WriteRequest
{
    QString path;
    QueryItems query;
    QByteArray body;
    QMap<QString, QString> headers;
    int timeoutSeconds = 0;

    bool operator==(const WriteRequest &) const = default;
};

} // namespace kivo
