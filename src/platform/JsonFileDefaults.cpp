#include "platform/JsonFileDefaults.h"

#include "kit/Log.h"
#include "platform/PrivateFiles.h"
#include "platform/SettingsFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Saved conversations of many businesses stay well below this; a larger file would
// take a long time and much memory to read at every start.
constexpr qint64 longestFile = 64 * 1024 * 1024;

} // namespace

JsonFileDefaults::JsonFileDefaults(QString path) : m_path(std::move(path))
{
    load();
}

QString JsonFileDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + "/com.pelorin.desktop/defaults.json"_L1;
}

QJsonValue JsonFileDefaults::value(const QString &key) const
{
    // QJsonObject::value gives Undefined for a missing key, as the interface promises.
    return m_values.value(key);
}

void JsonFileDefaults::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    // Each write syncs to the disk, and callers store what they hold at every refresh.
    const auto existing = m_values.constFind(key);
    if (existing != m_values.constEnd() && existing.value() == value)
        return;
    m_values.insert(key, value);
    save();
}

void JsonFileDefaults::remove(const QString &key)
{
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    save();
}

void JsonFileDefaults::load()
{
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return;
    QString problem;
    const std::optional<QByteArray> bytes = SettingsFile::read(m_path, longestFile, &problem);
    if (!bytes) {
        keepUnreadable(problem);
        return;
    }
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        keepUnreadable(error.errorString());
        return;
    }
    if (!document.isObject()) {
        keepUnreadable(u"not a JSON object"_s);
        return;
    }
    m_values = document.object();
}

void JsonFileDefaults::keepUnreadable(const QString &problem)
{
    // The file may hold saved conversations and settings this build cannot read (a cut
    // write, another version): start from the built-in defaults but never overwrite it.
    QString error;
    if (const auto aside = PrivateFiles::setAside(m_path, &error)) {
        qCWarning(logApp, "Kivo Ads defaults: cannot read %s (%s); moved it to %s and starting fresh",
                  qPrintable(m_path), qPrintable(problem), qPrintable(*aside));
        return;
    }
    m_readOnly = true;
    qCWarning(logApp, "Kivo Ads defaults: cannot read %s (%s) and %s; changes last for this run only",
              qPrintable(m_path), qPrintable(problem), qPrintable(error));
}

void JsonFileDefaults::save() const
{
    // A failed write keeps the value in memory for this run; callers do not check writes.
    if (m_readOnly)
        return;
    QString error;
    if (!PrivateFiles::makeDirectory(QFileInfo(m_path).absolutePath(), &error)
        || !PrivateFiles::writeAtomically(m_path, QJsonDocument(m_values).toJson(), &error)) {
        qCWarning(logApp, "Kivo Ads defaults: cannot save: %s", qPrintable(error));
    }
}

} // namespace kivo
