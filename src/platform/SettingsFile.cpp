/*
 * Reads a whole file into memory within a byte limit. Type and size are checked on the open
 * descriptor, not the path, so what is checked is what gets read even if the path is replaced
 * meanwhile. Failures after the open close the descriptor, then leave through refuse.
 */
#include "platform/SettingsFile.h"

#include "kit/LocalizedText.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::SettingsFile {

namespace {

std::optional<QByteArray> refuse(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

QString tooLarge(qint64 limit)
{
    return localizedText(u"It is larger than %@ MB."_s, {QString::number(limit / (1024 * 1024))});
}

} // namespace

std::optional<QByteArray> read(const QString &path, qint64 limit, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(error, qt_error_string(errno));
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, since close may overwrite errno.
        const int code = errno;
        ::close(fd);
        return refuse(error, qt_error_string(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(error, localizedText(u"It is not a regular file."_s));
    }
    if (info.st_size > limit) {
        ::close(fd);
        return refuse(error, tooLarge(limit));
    }

    // The size may change while we read: one byte past the limit is enough to refuse.
    QByteArray bytes;
    // The spare byte leaves room for the read that returns 0 at the end; an unchanged file never
    // needs the buffer to grow.
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype done = 0;
    while (true) {
        if (done == bytes.size()) {
            if (done > limit)
                break;
            // Always grows by at least one byte, as done is at most limit here. With limit 4096
            // and 101 bytes read, 4298 is capped to 4097.
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, qint64(done) * 2 + 4096)));
        }
        const auto got = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (got > 0) {
            done += got;
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            const int code = errno;
            ::close(fd);
            return refuse(error, qt_error_string(code));
        }
    }
    ::close(fd);
    if (done > limit)
        return refuse(error, tooLarge(limit));
    // Cuts off the unread tail of the buffer.
    bytes.resize(done);
    return bytes;
}

} // namespace kivo::SettingsFile
