#pragma once

#include "platform/Defaults.h"

#include <QJsonObject>

namespace kivo {

// Defaults kept as one JSON object in a file, written whole and atomically on every
// change (0600 in a 0700 folder). JSON keeps integers, Booleans and texts apart, which
// an INI file cannot. The file is read once; this process is its only writer.
class JsonFileDefaults : public Defaults
{
public:
    explicit JsonFileDefaults(QString path);

    // "com.pelorin.desktop/defaults.json" in the user's config folder.
    static QString standardPath();

    QString path() const { return m_path; }

    QJsonValue value(const QString &key) const override;
    void setValue(const QString &key, const QJsonValue &value) override;
    void remove(const QString &key) override;

private:
    void load();
    void save() const;

    QString m_path;
    QJsonObject m_values;
};

} // namespace kivo
