#include "platform/JsonFileDefaults.h"

#include "platform/PrivateFiles.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace kivo {

JsonFileDefaults::JsonFileDefaults(QString path)
    : m_path(std::move(path))
{
    load();
}

QString JsonFileDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1String("/com.pelorin.desktop/defaults.json");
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
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Kivo Ads defaults: cannot read %s", qPrintable(m_path));
        return;
    }
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Unreadable defaults fall back to the built-in ones; the next change rewrites the file.
        qWarning("Kivo Ads defaults: %s is not a JSON object, using defaults", qPrintable(m_path));
        return;
    }
    m_values = document.object();
}

void JsonFileDefaults::save() const
{
    // A failed write keeps the value in memory for this run; callers do not check writes.
    QString error;
    if (!PrivateFiles::makeDirectory(QFileInfo(m_path).absolutePath(), &error)
        || !PrivateFiles::writeAtomically(m_path, QJsonDocument(m_values).toJson(), &error)) {
        qWarning("Kivo Ads defaults: cannot save: %s", qPrintable(error));
    }
}

} // namespace kivo
