/*
 * Replaces a file through a ".tmp" file beside it, which is written and synced before the rename
 * puts it in place.
 */
#include "KeptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kivo::test {

bool keepFile(const std::string &path, const std::string &content)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open() counts only for a new file, so fchmod() also covers a leftover
    // temporary one. A short write counts as a failure.
    const bool written = ::fchmod(fd, 0600) == 0
                         && ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size())
                         && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace kivo::test
