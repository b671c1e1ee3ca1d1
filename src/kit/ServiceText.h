#pragma once

#include <QString>

namespace kivo::ServiceText {

// The most characters (as a reader counts them) the client keeps of any one text of the
// service. No real text comes near: the assistant's longest answers run to a few thousand.
// Past it, a text would cost the screens time in proportion to what was sent.
inline constexpr qsizetype bound = 10000;

// Whether the character may stand in a text shown: control characters other than line
// feeds and tabs may not, nor the bidi embeddings, overrides and isolates, which turn the
// text beside them around.
bool mayShow(char16_t c);

// The text as the client keeps it: at most `bound` characters, cut between whole ones with
// "…" as the last (a character of hundreds of marks may be cut between its code points),
// line ends as line feeds, and without the characters that may not show. Only the start
// of a long text is looked at. A text that needs none of this comes back as it was,
// sharing its data.
QString kept(const QString &text);

} // namespace kivo::ServiceText
