#pragma once

#include <QString>

namespace kivo::UserCharacters {

// Counts what a reader sees as characters (grapheme clusters): an emoji or a letter with
// its accents counts once.
qsizetype count(const QString &text);

// The first `limit` such characters, never splitting one.
QString prefix(const QString &text, qsizetype limit);

// The text as a row or a notification can show it: whole when it has at most `limit`
// characters, else its first `limit` and "…". Only the start of the text is looked at,
// so a text of millions of characters costs no more than a short one.
QString shortened(const QString &text, qsizetype limit);

} // namespace kivo::UserCharacters
