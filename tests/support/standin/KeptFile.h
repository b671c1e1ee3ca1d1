#pragma once

#include <string>

namespace kivo::test {

// Replaces the file's content as a whole: written beside it, flushed to disk and renamed
// into place, readable by its owner alone, so a crash leaves the old content or the new,
// never half of either. False when it could not be written; the old content then stays.
bool keepFile(const std::string &path, const std::string &content);

} // namespace kivo::test
