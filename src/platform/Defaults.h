#pragma once

#include <QJsonValue>
#include <QString>

namespace kivo {

// The user's defaults: small typed values under fixed keys that survive restarts.
// Kinds stay apart (an integer is never read back as a text or a Boolean), and a
// missing key reads as QJsonValue::Undefined.
class Defaults
{
public:
    virtual ~Defaults();

    virtual QJsonValue value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QJsonValue &value) = 0;
    virtual void remove(const QString &key) = 0;
};

} // namespace kivo
