#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// Files of the user's own data: folders this process creates are 0700, files are
// written whole and atomically (a reader sees the old or the new content) with 0600.
namespace PrivateFiles {

// Creates the folder and its missing parents, each new one 0700; an existing folder
// keeps its permissions. On failure gives false and a readable reason in error.
bool makeDirectory(const QString &path, QString *error = nullptr);

// Replaces the file's content atomically and leaves it 0600. The folder must exist.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace PrivateFiles

} // namespace kivo
