#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// Saves a picture under the test program's folder, in screenshots/<name>.png, for a
// person to look at; says whether it was written.
inline bool saveScreenshot(const QPixmap &picture, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + u"/screenshots"_s;
    QDir().mkpath(folder);
    return picture.save(folder + QLatin1Char('/') + name + u".png"_s);
}

} // namespace kivo::test
