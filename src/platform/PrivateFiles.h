#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace kivo {

// Files of the user's own data: folders this process creates are 0700, files are
// written whole and atomically (a reader sees the old or the new content) with 0600.
namespace PrivateFiles {

// Creates the folder and its missing parents, each new one 0700; an existing folder
// keeps its permissions. On failure gives false and a readable reason in error.
bool makeDirectory(const QString &path, QString *error = nullptr);

// What a write does with a symbolic link at the path.
enum class Links {
    follow,  // writes the file it points to, when that is a file of this user's; else refused
    replace, // puts the file in the link's place; what it pointed to stays as it was
};

// Replaces the file's content atomically and leaves it 0600. The folder must exist.
// Any failure (a full disk included) gives false and leaves the old content in place.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     Links links = Links::follow);

// Removes the temporary files a write to the path left behind when the process died
// half way ("<name>.kivo-tmp-XXXXXX" beside it, and beside the file it links to when
// links are followed). Only for a path no running process writes.
void removeLeftovers(const QString &path, Links links = Links::follow);

// Moves whatever is at the path (a link itself, not its target) to a free name beside
// it, "<name>.broken-<UTC time>", and gives that name; nothing when it could not.
std::optional<QString> setAside(const QString &path, QString *error = nullptr);

// The system calls a write or a move makes, for tests that make one of them fail.
enum class Step { create, write, sync, close, replace };
// Tests only: asked before each step; a non-zero errno fails that step as the system
// would. An empty function lets every step run.
void setFault(std::function<int(Step)> fault);

} // namespace PrivateFiles

} // namespace kivo
