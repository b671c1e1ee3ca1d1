/*
 * Serves reads and writes from one JSON object that tests can fill or inspect directly.
 */
#pragma once

#include "platform/Defaults.h"

#include <QJsonObject>

namespace kivo::test {

// Defaults held in memory.
class MemoryDefaults : public Defaults
{
public:
    // A missing key reads as undefined.
    QJsonValue value(const QString &key) const override { return values.value(key); }
    void setValue(const QString &key, const QJsonValue &value) override;
    void remove(const QString &key) override { values.remove(key); }

    QJsonObject values;
};

} // namespace kivo::test
