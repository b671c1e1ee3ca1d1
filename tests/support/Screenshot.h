#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>

namespace kivo::test {

// Saves a picture under the test program's folder, in screenshots/<name>.png, for a
// person to look at; says whether it was written.
inline bool saveScreenshot(const QPixmap &picture, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace kivo::test
