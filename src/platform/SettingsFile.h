#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kivo {

// Reading a settings file at start-up without being held up by what is at its path.
namespace SettingsFile {

// The whole content of the file at `path` (a link is followed), or nothing with a
// readable reason in `error`. The file is opened without waiting, so a pipe or a device
// put there fails at once instead of blocking; anything but a regular file is refused,
// and so is one of more than `limit` bytes, which no settings file of ours grows to.
std::optional<QByteArray> read(const QString &path, qint64 limit, QString *error = nullptr);

} // namespace SettingsFile

} // namespace kivo
