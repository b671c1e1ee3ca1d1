#pragma once

#include "platform/LoginItem.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kivo {

// The login item as an XDG autostart entry, "com.pelorin.desktop.desktop" in the
// autostart folder of the user's config folder. It counts as enabled only while the
// entry starts this very program. An entry the user turned off in the desktop's startup
// settings is the desktop's say, as an approval still missing would be: it is reported
// as such and never overwritten.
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

    // The entry as it is written for the program, the same every time.
    static QByteArray content(const QString &programPath);
    // Whether the entry's text carries a desktop's "do not start" key.
    static bool turnedOffByUser(const QString &content);

    Status status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

private:
    std::optional<QString> read() const;
    QString entryPath() const;
    QString programPath() const;

    QString m_entryPath;
    QString m_programPath;
};

} // namespace kivo
