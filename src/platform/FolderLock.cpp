#include "platform/FolderLock.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "platform/PrivateFiles.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// A note of a process id, a host name and a socket path.
constexpr qint64 longestNote = 4096;
// Each round ends with the file moved aside or opened anew; more rounds than this and
// something keeps changing it.
constexpr int mostRounds = 16;

const QByteArray pidKey = QByteArrayLiteral("pid=");
const QByteArray hostKey = QByteArrayLiteral("host=");
const QByteArray socketKey = QByteArrayLiteral("socket=");

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

FolderLock::FolderLock(const QString &folder) : m_path(QDir(folder).absoluteFilePath(u"instance.lock"_s))
{}

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    // Still under the lock: the file at the path is ours to remove. Whoever opened it
    // meanwhile finds it gone once the lock is theirs, and opens again.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat opened = {};
    struct stat now = {};
    if (::fstat(m_fd, &opened) == 0 && ::lstat(path.constData(), &now) == 0 && sameFile(opened, now))
        ::unlink(path.constData());
    ::close(m_fd);
}

FolderLock::Outcome FolderLock::tryTake(QString *problem)
{
    if (m_fd >= 0)
        return Outcome::taken;
    const QByteArray path = QFile::encodeName(m_path);
    for (int round = 0; round < mostRounds; ++round) {
        // Opening a pipe, a device or through a link is no way to a lock.
        struct stat found = {};
        if (::lstat(path.constData(), &found) == 0 && !S_ISREG(found.st_mode)) {
            const auto aside = PrivateFiles::setAside(m_path, problem);
            if (!aside)
                return Outcome::failed;
            qCWarning(logApp).noquote() << "Kivo Ads: something other than a lock file was at" << m_path
                                        << "; moved it to" << *aside;
        }
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ELOOP)
            continue; // a link put there since: moved aside on the next round
        if (fd < 0) {
            *problem = localizedText(u"The lock file “%@” cannot be made: %@"_s, {m_path, qt_error_string(errno)});
            return Outcome::failed;
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK)
                return Outcome::held;
            *problem = localizedText(u"The lock file “%@” cannot be locked: %@"_s, {m_path, qt_error_string(code)});
            return code == ENOLCK || code == EOPNOTSUPP || code == ENOSYS ? Outcome::unsupported : Outcome::failed;
        }
        // The last holder may have removed the file between our opening and our lock.
        struct stat now = {};
        if (::lstat(path.constData(), &now) == 0 && sameFile(opened, now)) {
            ::fchmod(fd, 0600);
            m_fd = fd;
            return Outcome::taken;
        }
        ::close(fd);
    }
    *problem = localizedText(u"The lock file “%@” keeps changing."_s, {m_path});
    return Outcome::failed;
}

void FolderLock::note(const Holder &holder)
{
    if (m_fd < 0)
        return;
    const QByteArray text = pidKey + QByteArray::number(holder.pid) + '\n' + hostKey + holder.host.toUtf8() + '\n'
                            + socketKey + QFile::encodeName(holder.socketPath) + '\n';
    // A reader may see it half written; it waits for the whole.
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, text.constData(), std::size_t(text.size()), 0) != text.size())
        qCWarning(logApp) << "Kivo Ads: cannot note this copy in" << m_path << ":" << qt_error_string(errno);
}

std::optional<FolderLock::Holder> FolderLock::holder() const
{
    const auto bytes = SettingsFile::read(m_path, longestNote);
    if (!bytes)
        return std::nullopt;
    Holder holder;
    // Only whole lines count: the last one may still be being written.
    const QList<QByteArray> lines = bytes->split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith(pidKey))
            holder.pid = line.mid(pidKey.size()).toLongLong();
        else if (line.startsWith(hostKey))
            holder.host = QString::fromUtf8(line.mid(hostKey.size()));
        else if (line.startsWith(socketKey))
            holder.socketPath = QFile::decodeName(line.mid(socketKey.size()));
    }
    if (holder.pid <= 0 || holder.socketPath.isEmpty())
        return std::nullopt;
    return holder;
}

} // namespace kivo
