#pragma once

#include "kit/Error.h"

#include <QByteArray>
#include <optional>

namespace kivo {

// The session cannot carry the request, or the server failed it.
class NativeSessionError : public Error
{
public:
    enum class Kind { http, signedOut, notReady, renewedTryAgain, unconfirmed };

    static NativeSessionError http(int status) { return NativeSessionError(Kind::http, status); }
    static NativeSessionError signedOut() { return NativeSessionError(Kind::signedOut); }
    static NativeSessionError notReady() { return NativeSessionError(Kind::notReady); }
    static NativeSessionError renewedTryAgain() { return NativeSessionError(Kind::renewedTryAgain); }
    static NativeSessionError unconfirmed() { return NativeSessionError(Kind::unconfirmed); }

    Kind kind() const { return m_kind; }
    // The status of an `http` error; 0 for the other kinds.
    int status() const { return m_status; }

    QString description() const override;
    bool operator==(const NativeSessionError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status;
    }

private:
    explicit NativeSessionError(Kind kind, int status = 0) : m_kind(kind), m_status(status) {}

    Kind m_kind;
    int m_status;
};

// The server refused a write (or a read under "/connect/" with 409).
class NativeWriteRefusal : public Error
{
public:
    int status = 0;
    std::optional<QString> code;
    std::optional<QString> message;

    NativeWriteRefusal() = default;
    NativeWriteRefusal(int status, std::optional<QString> code, std::optional<QString> message)
        : status(status), code(std::move(code)), message(std::move(message))
    {
    }

    // Reads the server's "detail"; never fails.
    static NativeWriteRefusal from(int status, const QByteArray &data);

    QString description() const override;
    bool operator==(const NativeWriteRefusal &other) const
    {
        return status == other.status && code == other.code && message == other.message;
    }
};

} // namespace kivo
