#pragma once

#include "platform/LoginItem.h"

#include <QString>

namespace kivo {

// The login item as an XDG autostart entry, "com.pelorin.desktop.desktop" in the
// autostart folder of the user's config folder. It counts as enabled only while the
// entry starts this very program and is not hidden; it never needs approval.
class AutostartLoginItem final : public LoginItem
{
public:
    // Empty arguments mean the standard entry path and this process's executable,
    // both looked up when used.
    explicit AutostartLoginItem(QString entryPath = {}, QString programPath = {});

    static QString standardEntryPath();
    // The Exec value for the program: the path quoted and escaped as the Desktop Entry
    // rules ask (quoting first, then the escapes of a string value).
    static QString execLine(const QString &programPath);

    Status status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

private:
    QString entryPath() const;
    QString programPath() const;

    QString m_entryPath;
    QString m_programPath;
};

} // namespace kivo
