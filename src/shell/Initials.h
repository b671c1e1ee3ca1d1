#pragma once

#include <QString>

namespace kivo {

// The badge letters of a name: the first character of each of its first two words
// (split at blanks, empty pieces skipped), upper-cased. "asha k rao" gives "AK".
QString initials(const QString &name);

} // namespace kivo
