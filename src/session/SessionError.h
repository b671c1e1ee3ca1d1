#pragma once

#include "kit/Error.h"

#include <QByteArray>
#include <optional>

namespace kivo {

// The session cannot carry the request, or the server failed it.
class SessionError : public Error
{
public:
    enum class Kind { http, signedOut, notReady, renewedTryAgain, unconfirmed };

    static SessionError http(int status) { return SessionError(Kind::http, status); }
    static SessionError signedOut() { return SessionError(Kind::signedOut); }
    static SessionError notReady() { return SessionError(Kind::notReady); }
    static SessionError renewedTryAgain() { return SessionError(Kind::renewedTryAgain); }
    static SessionError unconfirmed() { return SessionError(Kind::unconfirmed); }

    Kind kind() const { return m_kind; }
    // The status of an `http` error; 0 for the other kinds.
    int status() const { return m_status; }

    QString description() const override;
    bool operator==(const SessionError &other) const { return m_kind == other.m_kind && m_status == other.m_status; }

private:
    explicit SessionError(Kind kind, int status = 0) : m_kind(kind), m_status(status) {}

    Kind m_kind;
    int m_status;
};

// The server refused a write (or a read under "/connect/" with 409).
class WriteRefusal : public Error
{
public:
    int status = 0;
    std::optional<QString> code;
    std::optional<QString> message;

    WriteRefusal() = default;
    WriteRefusal(int status, std::optional<QString> code, std::optional<QString> message)
        : status(status), code(std::move(code)), message(std::move(message))
    {}

    // Reads the server's "detail"; never fails.
    static WriteRefusal from(int status, const QByteArray &data);

    QString description() const override;
    bool operator==(const WriteRefusal &other) const
    {
        return status == other.status && code == other.code && message == other.message;
    }
};

} // namespace kivo
