#include "kit/Error.h"

namespace kivo {

const char *Error::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = description().toUtf8();
    return m_what.constData();
}

QString CancelledError::description() const
{
    return QStringLiteral("The operation was cancelled.");
}

URLError::URLError(Code code, QString detail) : m_code(code), m_detail(std::move(detail))
{}

QString URLError::description() const
{
    if (!m_detail.isEmpty())
        return m_detail;
    switch (m_code) {
    case Code::cancelled: return QStringLiteral("The request was cancelled.");
    case Code::badURL: return QStringLiteral("The address is not valid.");
    case Code::timedOut: return QStringLiteral("The request timed out.");
    case Code::unsupportedURL: return QStringLiteral("The address is not supported.");
    case Code::cannotConnectToHost: return QStringLiteral("Could not connect to the server.");
    case Code::networkConnectionLost: return QStringLiteral("The network connection was lost.");
    case Code::notConnectedToInternet: return QStringLiteral("The Internet connection appears to be offline.");
    case Code::badServerResponse: return QStringLiteral("The server's answer could not be read.");
    case Code::dataLengthExceedsMaximum: return QStringLiteral("The request is too large.");
    case Code::cannotDecodeRawData: return QStringLiteral("The data could not be decoded.");
    case Code::cannotParseResponse: return QStringLiteral("The server’s answer could not be read.");
    case Code::unknown: break;
    }
    return QStringLiteral("An unknown network error occurred.");
}

bool isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (const URLError &e) {
        return e.code() == URLError::Code::cancelled;
    } catch (...) {
        return false;
    }
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

} // namespace kivo
