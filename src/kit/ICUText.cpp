/*
 * Converts strings between Qt and ICU by explicit length, so an embedded NUL does not cut the text
 * short.
 */
#include "kit/ICUText.h"

namespace kivo {

icu::UnicodeString toICU(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

QString fromICU(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace kivo
