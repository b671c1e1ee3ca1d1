#pragma once

#include <QString>

#include <unicode/unistr.h>

namespace kivo {

// Both sides are UTF-16: the bridge copies the code units as they are.
icu::UnicodeString toICU(const QString &text);
QString fromICU(const icu::UnicodeString &text);

} // namespace kivo
