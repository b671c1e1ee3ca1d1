#pragma once

#include "kit/Error.h"

#include <QString>

namespace kivo {

// Why the desktop settings file could not be opened or saved, or a value was refused.
class DesktopStoreError : public Error
{
public:
    enum class Kind {
        cannotCreateDirectory, // detail: the whole sentence
        cannotRead,            // detail: the system's reason
        cannotDecode,          // detail: what is wrong, e.g. a missing key
        corruptFile,           // wrong version, no workspaces or repeated ids
        cannotWrite,           // detail: the whole sentence
        invalidReportPeriods,
        invalidName,
    };

    explicit DesktopStoreError(Kind kind, QString detail = {}) : m_kind(kind), m_detail(std::move(detail)) {}

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }
    QString description() const override;

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace kivo
