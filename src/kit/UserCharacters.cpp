#include "kit/UserCharacters.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace kivo::UserCharacters {

qsizetype count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1)
        ++characters;
    return characters;
}

QString prefix(const QString &text, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < limit; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

QString shortened(const QString &text, qsizetype limit)
{
    // A character rarely takes more than a few code units; one that takes more only
    // makes the cut come earlier.
    const qsizetype window = std::min(text.size(), limit * 8 + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < limit; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        // The window's own end may fall inside a character. Only a first character
        // longer than the whole window (a letter under hundreds of marks) is cut there,
        // between its code points.
        if (next == window && window < text.size()) {
            if (end == 0)
                end = text.at(window - 1).isHighSurrogate() ? window - 1 : window;
            break;
        }
        end = next;
    }
    if (end == text.size())
        return text;
    return text.left(end) + u'…';
}

} // namespace kivo::UserCharacters
