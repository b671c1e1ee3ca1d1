#pragma once

#include "platform/Defaults.h"

#include <QJsonObject>

namespace kivo {

// Defaults kept as one JSON object in a file, written whole and atomically on every
// change, and only on a change (0600 in a 0700 folder). JSON keeps integers, Booleans and texts apart, which
// an INI file cannot. The file is read once; this process is its only writer. A file
// that cannot be read is moved aside before a fresh one is written, never overwritten.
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
    void keepUnreadable(const QString &problem);
    void save() const;

    QString m_path;
    QJsonObject m_values;
    // An unreadable file that could not be moved aside: changes live for this run only.
    bool m_readOnly = false;
};

} // namespace kivo
