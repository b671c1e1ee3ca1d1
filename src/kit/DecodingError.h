#pragma once

#include "kit/Error.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace kivo {

// An answer that lacks what a strictly decoded record needs, or is not JSON at all.
class DecodingError : public Error
{
public:
    enum class Kind { missing, malformed };

    // `where` names the member for the log; it never reaches the description.
    explicit DecodingError(Kind kind, QString where = {}) : m_kind(kind), m_where(std::move(where)) {}

    Kind kind() const { return m_kind; }
    const QString &where() const { return m_where; }
    QString description() const override;

private:
    Kind m_kind;
    QString m_where;
};

// Strict readers of records decoded by type, not leniently: a member of the wrong
// kind fails the whole record.
namespace StrictJSON {
// A string member, exactly as sent; missing, null or another kind throws.
QString requiredString(const QJsonObject &object, const QString &key);
// A string member, or nothing when missing or null; another kind throws.
std::optional<QString> optionalString(const QJsonObject &object, const QString &key);
} // namespace StrictJSON

} // namespace kivo
