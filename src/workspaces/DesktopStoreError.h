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

    // `file`: the full path of the file that could not be opened, named in the
    // description so the user can find it and move it aside.
    explicit DesktopStoreError(Kind kind, QString detail = {}, QString file = {})
        : m_kind(kind), m_detail(std::move(detail)), m_file(std::move(file))
    {}

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }
    const QString &file() const { return m_file; }
    QString description() const override;

private:
    Kind m_kind;
    QString m_detail;
    QString m_file;
};

} // namespace kivo
