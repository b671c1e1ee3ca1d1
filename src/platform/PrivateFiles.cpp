#include "platform/PrivateFiles.h"

#include "kit/LocalizedText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kivo::PrivateFiles {

namespace {

constexpr auto privateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void report(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool makeDirectory(const QString &path, QString *error)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // QDir::mkpath cannot set permissions, so each missing level is made on its own.
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QFileInfo info(current);
        if (info.isDir())
            continue;
        if (info.exists() || !QDir().mkdir(current, privateFolder)) {
            report(error, localizedText(QStringLiteral("The folder “%@” could not be created."), {current}));
            return false;
        }
    }
    return true;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report(error, localizedText(QStringLiteral("The file “%@” could not be written: %@"),
                                    {path, file.errorString()}));
        return false;
    }
    // Set on the temporary file before it replaces the old one, so no reader ever
    // sees the content with wider permissions.
    if (!file.setPermissions(privateFile) || file.write(bytes) != bytes.size() || !file.commit()) {
        report(error, localizedText(QStringLiteral("The file “%@” could not be written: %@"),
                                    {path, file.errorString()}));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace kivo::PrivateFiles
