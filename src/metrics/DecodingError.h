#pragma once

#include "kit/Error.h"

namespace kivo {

// An answer that is not JSON, or lacks a part its decoder requires.
class DecodingError : public Error
{
public:
    explicit DecodingError(QString detail = {});

    // The place in the answer that failed, for logs and tests; never shown.
    const QString &detail() const { return m_detail; }
    QString description() const override;

private:
    QString m_detail;
};

} // namespace kivo
