#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kivo {

namespace JSONBody {
// Every write body: compact, keys sorted, "/" escaped, so equal dictionaries give
// equal bytes.
QByteArray make(const QJsonObject &dictionary);
} // namespace JSONBody

namespace APIEnvelope {
// The business an enveloped answer names in its top-level "meta", exactly as written.
std::optional<QString> metaBrandID(const QByteArray &body);
} // namespace APIEnvelope

} // namespace kivo
