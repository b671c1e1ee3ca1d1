#pragma once

#include "support/Fixture.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace kivo::test {

inline QByteArray changesFixture(const QString &name)
{
    return fixture(QStringLiteral("changes"), name);
}

// The preview fixture with some of its data members replaced or (Undefined) removed.
inline QByteArray previewWith(const QJsonObject &changes)
{
    QJsonObject root = QJsonDocument::fromJson(changesFixture(QStringLiteral("preview.json"))).object();
    QJsonObject data = root.value(QStringLiteral("data")).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isUndefined())
            data.remove(it.key());
        else
            data.insert(it.key(), it.value());
    }
    root.insert(QStringLiteral("data"), data);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

inline QByteArray logOf(const QByteArray &entries)
{
    return QByteArray(R"({"data":{"changes":[)") + entries + QByteArray("]}}");
}

inline QByteArray logEntry(const QString &id, const QString &source = QStringLiteral("you"), bool canUndo = true)
{
    return QStringLiteral(R"({"id":"%1","source":"%2","action":"PAUSE","object_type":"campaign","status":"succeeded",)"
                          R"("undone":false,"can_undo":%3,"target_id":"120210000000001","target_name":"Diwali Sale"})")
        .arg(id, source, canUndo ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

} // namespace kivo::test
