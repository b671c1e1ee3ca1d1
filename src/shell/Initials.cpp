#include "shell/Initials.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace kivo {

QString initials(const QString &name)
{
    QString letters;
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // A whole character, so that a letter with its accents or an emoji stays intact.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, words.at(i));
        const qsizetype end = finder.toNextBoundary();
        letters += words.at(i).left(end > 0 ? end : 1);
    }
    return letters.toUpper();
}

} // namespace kivo
