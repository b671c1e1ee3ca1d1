/*
 * Gives errors their readable text and lets callers inspect an exception they hold only as a
 * pointer. Each class words itself in `description`, and `what` serves the same text to code that
 * knows only std::exception. The free functions rethrow the held exception to recover its type.
 */
#include "kit/Error.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

const char *Error::what() const noexcept
{
    // Built on first use and kept in the object, since the returned pointer must stay valid after
    // this call.
    if (m_what.isEmpty())
        m_what = description().toUtf8();
    return m_what.constData();
}

QString CancelledError::description() const
{
    return u"The operation was cancelled."_s;
}

URLError::URLError(Code code, QString detail) : m_code(code), m_detail(std::move(detail))
{}

QString URLError::description() const
{
    // A detail given by the thrower replaces the sentence for the code.
    if (!m_detail.isEmpty())
        return m_detail;
    switch (m_code) {
    case Code::cancelled: return u"The request was cancelled."_s;
    case Code::badURL: return u"The address is not valid."_s;
    case Code::timedOut: return u"The request timed out."_s;
    case Code::unsupportedURL: return u"The address is not supported."_s;
    case Code::cannotConnectToHost: return u"Could not connect to the server."_s;
    case Code::networkConnectionLost: return u"The network connection was lost."_s;
    case Code::notConnectedToInternet: return u"The Internet connection appears to be offline."_s;
    case Code::badServerResponse: return u"The server's answer could not be read."_s;
    case Code::dataLengthExceedsMaximum: return u"The request is too large."_s;
    case Code::cannotDecodeRawData: return u"The data could not be decoded."_s;
    case Code::cannotParseResponse: return u"The server’s answer could not be read."_s;
    case Code::unknown: break;
    }
    return u"An unknown network error occurred."_s;
}

bool isCancellation(const std::exception_ptr &error)
{
    // Rethrowing needs a non-null pointer. The Error handler stands first because Error derives
    // from std::exception, whose handler would otherwise catch it.
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.isCancellation();
    } catch (const std::exception &) {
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
    }
}

} // namespace kivo
