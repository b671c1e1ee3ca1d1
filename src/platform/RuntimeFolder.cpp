#include "platform/RuntimeFolder.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "platform/Clock.h"
#include "platform/PrivateFiles.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::RuntimeFolder {

namespace {

// Another copy choosing the remembered folder is done within moments; this long, and
// at this pace, it is waited for.
constexpr int longestWaitMs = 10000;
constexpr int retryMs = 50;
// The note holds one path.
constexpr qint64 longestNote = 4096;

// Whether the folder is one only this user can reach: a folder itself (not a link to
// one), of this user, 0700. Made first when `create` and it is missing.
bool privateFolder(const QString &folder, bool create, QString *problem)
{
    const QByteArray path = QFile::encodeName(folder);
    if (create && ::mkdir(path.constData(), 0700) == 0)
        ::chmod(path.constData(), 0700); // whatever the umask
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        *problem = qt_error_string(errno);
    else if (!S_ISDIR(info.st_mode))
        *problem = u"not a folder"_s;
    else if (info.st_uid != ::geteuid())
        *problem = u"owned by another user"_s;
    else if ((info.st_mode & 07777) != 0700)
        *problem = u"open to other users"_s;
    else
        return true;
    return false;
}

// The temporary folder; a relative one would differ with each copy's working folder.
QString temporaryFolder()
{
    const QString temp = QDir::tempPath();
    return QDir::isAbsolutePath(temp) ? temp : u"/tmp"_s;
}

// The user's own folder of the application in the config folder, where the note is.
QString ownFolder(const QString &appID, QString *problem)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!QDir::isAbsolutePath(config)) {
        *problem = localizedText(u"The config folder “%@” is not a full path."_s, {config});
        return {};
    }
    return config + u'/' + appID;
}

// The lock on the own folder that keeps copies from choosing at once: two copies
// starting together must not each make a folder of their own.
class Choosing
{
public:
    explicit Choosing(const QString &folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {}
    Choosing(const Choosing &) = delete;
    Choosing &operator=(const Choosing &) = delete;
    ~Choosing()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go
    }
    bool opened() const { return m_fd >= 0; }
    bool tryLock() const { return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

private:
    int m_fd;
};

QString notePath(const QString &own)
{
    return own + u"/runtime-folder"_s;
}

// When every folder of a known name is taken (made by another user beforehand, a link,
// open to others), a folder of a name nobody can guess. Every copy finds it again
// through a note in the user's own config folder, which only the user can write.
QString rememberedFolder(const QString &appID, const Clock &clock, QString *problem)
{
    const QString own = ownFolder(appID, problem);
    if (own.isEmpty() || !PrivateFiles::makeDirectory(own, problem))
        return {};
    struct stat info = {};
    // Another user who could write here could point every copy at a folder of theirs.
    if (::stat(QFile::encodeName(own).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 022) != 0) {
        *problem = localizedText(u"The folder “%@” is not the user’s alone."_s, {own});
        return {};
    }
    const Choosing choosing(own);
    if (!choosing.opened()) {
        *problem = qt_error_string(errno);
        return {};
    }
    const qint64 started = clock.monotonicMs();
    while (!choosing.tryLock()) {
        if (clock.monotonicMs() - started >= longestWaitMs) {
            *problem = localizedText(u"Another copy keeps the folder “%@” busy."_s, {own});
            return {};
        }
        QThread::msleep(retryMs);
    }

    // The note is ours alone: a link in its place is neither read nor written through.
    const QString note = notePath(own);
    PrivateFiles::removeLeftovers(note, PrivateFiles::Links::replace);
    const auto noted = QFileInfo(note).isSymLink() ? std::nullopt : SettingsFile::read(note, longestNote);
    QString folder = noted ? QFile::decodeName(noted->trimmed()) : QString();
    QString unusable;
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && privateFolder(folder, false, &unusable))
        return folder;
    QByteArray made = QFile::encodeName(u"%1/%2-%3-"_s.arg(temporaryFolder(), appID).arg(::geteuid())) + "XXXXXX";
    if (!::mkdtemp(made.data())) {
        *problem = qt_error_string(errno);
        return {};
    }
    if (!PrivateFiles::writeAtomically(note, made + '\n', problem, PrivateFiles::Links::replace)) {
        ::rmdir(made.constData());
        return {};
    }
    return QFile::decodeName(made);
}

} // namespace

QString choose(const QString &appID, const Clock &clock, QString *problem)
{
    QStringList candidates;
    // The XDG rule: a relative path is to be ignored.
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(xdg))
        candidates << xdg;
    const QString temp = temporaryFolder();
    if (const passwd *user = ::getpwuid(::geteuid()))
        candidates << temp + u"/runtime-"_s + QFile::decodeName(user->pw_name);
    candidates << u"%1/%2-%3"_s.arg(temp, appID).arg(::geteuid());
    for (const QString &candidate : std::as_const(candidates)) {
        QString refused;
        if (privateFolder(candidate, true, &refused))
            return candidate;
        qCWarning(logApp).noquote() << "Kivo Ads: not using" << candidate << "for the single-instance lock:" << refused;
    }
    return rememberedFolder(appID, clock, problem);
}

void removeLeftovers(const QString &appID)
{
    QString problem;
    const QString own = ownFolder(appID, &problem);
    if (own.isEmpty())
        return;
    const Choosing choosing(own);
    if (choosing.opened() && choosing.tryLock())
        PrivateFiles::removeLeftovers(notePath(own), PrivateFiles::Links::replace);
}

} // namespace kivo::RuntimeFolder
