#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace kivo::UUIDText {

// The canonical text: 8-4-4-4-12 hexadecimal digits, upper case, no braces.
QString text(const QUuid &id);

// Reads the canonical form in either case and nothing else: no braces, no blanks.
std::optional<QUuid> parse(const QString &text);

} // namespace kivo::UUIDText
