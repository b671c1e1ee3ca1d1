/*
 * Builds the JSON bytes that the change tests decode. A preview starts from a fixture whose "data"
 * members a test can swap, while a log answer is put together from entry text that the caller
 * joins with commas and logOf wraps.
 */
#pragma once

#include "support/Fixture.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

inline QByteArray changesFixture(const QString &name)
{
    return fixture(u"changes"_s, name);
}

// The preview fixture with some of its data members replaced or (Undefined) removed.
inline QByteArray previewWith(const QJsonObject &changes)
{
    QJsonObject root = QJsonDocument::fromJson(changesFixture(u"preview.json"_s)).object();
    QJsonObject data = root.value(u"data"_s).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A default QJsonValue is null, not Undefined, so it is inserted and the key stays with an
        // explicit null.
        if (it.value().isUndefined())
            data.remove(it.key());
        else
            data.insert(it.key(), it.value());
    }
    root.insert(u"data"_s, data);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

inline QByteArray logOf(const QByteArray &entries)
{
    // The entries go in unparsed, so a test can pass one it has broken on purpose.
    return QByteArray(R"({"data":{"changes":[)") + entries + QByteArray("]}}");
}

inline QByteArray logEntry(const QString &id, const QString &source = u"you"_s, bool canUndo = true)
{
    // Tests edit this text with replace(), so its spacing and quotes matter: a pattern such as
    // "undone":false that no longer matched would leave the entry valid.
    return uR"({"id":"%1","source":"%2","action":"PAUSE","object_type":"campaign","status":"succeeded",)"
           R"("undone":false,"can_undo":%3,"target_id":"120210000000001","target_name":"Diwali Sale"})"_s
               .arg(id, source, canUndo ? u"true"_s : u"false"_s)
               .toUtf8();
}

} // namespace kivo::test
