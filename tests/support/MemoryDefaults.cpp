/*
 * Stores a value under its key; an undefined value removes the key instead.
 */
#include "support/MemoryDefaults.h"

namespace kivo::test {

void MemoryDefaults::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        values.remove(key);
    else
        values.insert(key, value);
}

} // namespace kivo::test
