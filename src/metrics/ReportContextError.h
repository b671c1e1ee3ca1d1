#pragma once

#include "kit/Error.h"

#include <QString>

namespace kivo {

// A business context or reporting window that could not be verified: figures are not
// shown rather than counted in the wrong days.
class ReportContextError : public Error
{
public:
    static constexpr const char *domain = "PelorinReportContext";
    static constexpr int code = 1;

    // The readiness answer did not confirm the business's time zone.
    static ReportContextError unconfirmedContext();
    // No server clock or no usable zone to count the window's days in.
    static ReportContextError unverifiedWindow();

    QString description() const override { return m_message; }
    bool operator==(const ReportContextError &other) const { return m_message == other.m_message; }

private:
    explicit ReportContextError(QString message) : m_message(std::move(message)) {}

    QString m_message;
};

} // namespace kivo
