/*
 * Looks a sentence up in the "Kivo" translation context and fills its placeholders in a single
 * left-to-right scan of the translated text, never of the arguments.
 */
#include "kit/LocalizedText.h"

#include <QCoreApplication>

namespace kivo {

QString localizedText(const QString &key, const QStringList &arguments)
{
    const QString text = QCoreApplication::translate("Kivo", key.toUtf8().constData());
    if (arguments.isEmpty())
        return text;

    QString result;
    result.reserve(text.size() + 16 * arguments.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Pairs are consumed from the left, so "%%@" gives a literal "%@" and takes no argument; a
        // final "%" is copied.
        if (c == u'%' && i + 1 < text.size()) {
            const QChar after = text.at(i + 1);
            if (after == u'@') {
                // A placeholder beyond the last argument disappears.
                if (next < arguments.size())
                    result += arguments.at(next++);
                ++i;
                continue;
            }
            if (after == u'%') {
                result += u'%';
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace kivo
