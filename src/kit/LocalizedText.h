#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

// Every user-visible sentence passes through here. The English text is the key and
// the fallback; each "%@" takes the next argument, filled in one pass so that an
// argument holding "%@" is never filled again. "%%" is a percent sign only when
// there are arguments.
QString localizedText(const QString &key, const QStringList &arguments = {});

// The same for a key written as a plain string literal.
inline QString localizedText(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromUtf8(key), arguments);
}

} // namespace kivo
