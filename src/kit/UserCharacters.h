#pragma once

#include <QString>

namespace kivo::UserCharacters {

// Counts what a reader sees as characters (grapheme clusters): an emoji or a letter with
// its accents counts once.
qsizetype count(const QString &text);

// The first `limit` such characters, never splitting one.
QString prefix(const QString &text, qsizetype limit);

} // namespace kivo::UserCharacters
