#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kivo {

// Base of every error the client throws: each has a sentence a person can read.
class Error : public std::exception
{
public:
    virtual QString description() const = 0;
    // A cancelled task ends its caller's work too, but is never shown as a failure.
    virtual bool isCancellation() const { return false; }
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// A task whose result nobody wants any more. Never shown to the user.
class CancelledError : public Error
{
public:
    QString description() const override;
    bool isCancellation() const override { return true; }
};

// Failures of the transport layer, with the codes the callers test for.
class URLError : public Error
{
public:
    enum class Code {
        unknown,
        cancelled,
        badURL,
        timedOut,
        unsupportedURL,
        cannotConnectToHost,
        networkConnectionLost,
        notConnectedToInternet,
        badServerResponse,
        dataLengthExceedsMaximum,
        cannotDecodeRawData,
        cannotParseResponse,
    };

    explicit URLError(Code code, QString detail = {});

    Code code() const { return m_code; }
    QString description() const override;
    bool isCancellation() const override { return m_code == Code::cancelled; }
    bool operator==(const URLError &other) const { return m_code == other.m_code; }

private:
    Code m_code;
    QString m_detail;
};

// Error::isCancellation of an error held to be thrown or shown later.
bool isCancellation(const std::exception_ptr &error);

// The readable sentence of a held error; a foreign exception gives its own text.
QString describe(const std::exception_ptr &error);

} // namespace kivo
