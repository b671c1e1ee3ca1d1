#include "support/MemoryDefaults.h"

namespace kivo::test {

MemoryDefaults::MemoryDefaults(Install install) : m_installed(install == Install::asStandard)
{
    if (m_installed)
        Defaults::setStandard(this);
}

MemoryDefaults::~MemoryDefaults()
{
    if (m_installed)
        Defaults::setStandard(nullptr);
}

void MemoryDefaults::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        values.remove(key);
    else
        values.insert(key, value);
}

} // namespace kivo::test
