#pragma once

#include <QString>

namespace kivo {

class Clock;

// Where a copy keeps its single-instance lock and socket: a folder only this user can
// reach, the same for every copy of the user's whatever folder it was started from.
namespace RuntimeFolder {

// The user's runtime folder, else Qt's fallback for it, else one of ours beside it,
// else a folder of a name nobody can guess, remembered in a note in the user's own
// config folder ("<config>/<appID>/runtime-folder"); the first that is private. Empty,
// with a readable reason in `problem`, when none can be had. May wait on `clock` while
// another copy is choosing.
QString choose(const QString &appID, const Clock &clock, QString *problem);

// Removes what a write of the note cut short left beside it, unless another copy is
// choosing right now.
void removeLeftovers(const QString &appID);

} // namespace RuntimeFolder

} // namespace kivo
