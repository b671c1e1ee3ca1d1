#pragma once

#include "platform/Defaults.h"

#include <QJsonObject>

namespace kivo::test {

// Defaults held in memory; installs itself as the standard store while it lives when
// asked, so code that reaches for Defaults::standard() sees it too.
class MemoryDefaults : public Defaults
{
public:
    enum class Install { no, asStandard };

    explicit MemoryDefaults(Install install = Install::no);
    ~MemoryDefaults() override;

    QJsonValue value(const QString &key) const override { return values.value(key); }
    void setValue(const QString &key, const QJsonValue &value) override;
    void remove(const QString &key) override { values.remove(key); }

    QJsonObject values;

private:
    bool m_installed = false;
};

} // namespace kivo::test
