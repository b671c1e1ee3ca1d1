#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

// Every user-visible sentence passes through here. The English text is the key and
// the fallback; each "%@" takes the next argument, filled in one pass so that an
// argument holding "%@" is never filled again. "%%" is a percent sign only when
// there are arguments.
QString localizedText(const QString &key, const QStringList &arguments = {});

} // namespace kivo
