#include "platform/PrivateFiles.h"

#include "kit/LocalizedText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::PrivateFiles {

namespace {

constexpr auto privateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr mode_t privateFile = 0600;
// Between a file's name and the six characters mkostemp fills in: only a write of ours
// makes such a name, so the sweep at start-up never takes a file of the user's.
constexpr char temporaryMark[] = ".kivo-tmp-";

std::function<int(Step)> &installedFault()
{
    static std::function<int(Step)> fault;
    return fault;
}

int injected(Step step)
{
    const auto &fault = installedFault();
    return fault ? fault(step) : 0;
}

// Runs one system call unless a test fails it first; like the call, -1 with errno.
template<typename Call>
auto run(Step step, Call call) -> decltype(call())
{
    if (const int code = injected(step)) {
        errno = code;
        return -1;
    }
    return call();
}

void report(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool present(const QByteArray &path)
{
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0;
}

// Makes the rename itself last through a power cut; nothing to do if it cannot.
void syncFolderOf(const QByteArray &file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool makeDirectory(const QString &path, QString *error)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // QDir::mkpath cannot set permissions, so each missing level is made on its own.
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QFileInfo info(current);
        if (info.isDir())
            continue;
        if (info.exists() || !QDir().mkdir(current, privateFolder)) {
            report(error, localizedText(u"The folder “%@” could not be created."_s, {current}));
            return false;
        }
    }
    return true;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error, Links links)
{
    const auto failed = [&](int code) {
        report(error, localizedText(u"The file “%@” could not be written: %@"_s, {path, qt_error_string(code)}));
        return false;
    };

    QString target = path;
    const QFileInfo link(path);
    if (links == Links::follow && link.isSymLink()) {
        // A link the user made is followed, as editors do, to a file of their own only:
        // a link to nothing would create a file wherever it points, and the write puts a
        // new file in the target's place, which would turn a device into a plain file or
        // take another user's file.
        target = link.canonicalFilePath();
        struct stat info = {};
        if (target.isEmpty() || ::stat(QFile::encodeName(target).constData(), &info) != 0)
            return failed(ENOENT);
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            report(error, localizedText(u"The file “%@” could not be written: it links to “%@”, which is not a file "
                                        u"of this user’s."_s,
                                        {path, target}));
            return false;
        }
    }
    const QByteArray finalName = QFile::encodeName(target);
    QByteArray tempName = finalName + temporaryMark + QByteArrayLiteral("XXXXXX");

    // Every call is checked and the bytes reach the disk before the rename: a full disk
    // fails here and never leaves a short file in place of the old one. (QSaveFile's
    // buffered writes hide a failed flush from commit() on Qt 6.4.)
    const int fd = run(Step::create, [&] { return ::mkostemp(tempName.data(), O_CLOEXEC); });
    if (fd < 0)
        return failed(errno);
    int code = ::fchmod(fd, privateFile) == 0 ? 0 : errno;
    qsizetype done = 0;
    while (code == 0 && done < bytes.size()) {
        const auto written =
            run(Step::write, [&] { return ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done)); });
        if (written > 0)
            done += written;
        else if (written == 0)
            code = EIO;
        else if (errno != EINTR)
            code = errno;
    }
    if (code == 0 && run(Step::sync, [&] { return ::fsync(fd); }) != 0)
        code = errno;
    // Closed in every case; on some file systems the last error only shows here.
    const int closeFault = injected(Step::close);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && closeFault != 0)
        code = closeFault;
    if (code == 0 && run(Step::replace, [&] { return ::rename(tempName.constData(), finalName.constData()); }) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(tempName.constData());
        return failed(code);
    }
    syncFolderOf(finalName);
    return true;
}

void removeLeftovers(const QString &path, Links links)
{
    // A write through a link leaves its temporary file beside the file linked to.
    const QFileInfo given(path);
    QStringList targets{given.absoluteFilePath()};
    if (links == Links::follow && given.isSymLink() && !given.canonicalFilePath().isEmpty())
        targets << given.canonicalFilePath();
    // Exactly the names a write of ours makes: the mark, then six letters or digits.
    static const QRegularExpression random(u"^[A-Za-z0-9]{6}$"_s);
    for (const QString &target : targets) {
        const QFileInfo info(target);
        const QDir folder = info.absoluteDir();
        const QString prefix = info.fileName() + QLatin1String(temporaryMark);
        const QStringList found = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &entry : found) {
            if (!entry.startsWith(prefix) || !random.match(QStringView(entry).mid(prefix.size())).hasMatch())
                continue;
            const QByteArray leftover = QFile::encodeName(folder.filePath(entry));
            // Only a plain file of our own: never a link, nor another user's file.
            struct stat status = {};
            if (::lstat(leftover.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid())
                ::unlink(leftover.constData());
        }
    }
}

std::optional<QString> setAside(const QString &path, QString *error)
{
    const QString base = path + u".broken-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    QString aside = base;
    for (int n = 2; present(QFile::encodeName(aside)); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(aside);
    if (run(Step::replace, [&] { return ::rename(from.constData(), to.constData()); }) != 0) {
        report(error, localizedText(u"“%@” could not be moved aside: %@"_s, {path, qt_error_string(errno)}));
        return std::nullopt;
    }
    return aside;
}

void setFault(std::function<int(Step)> fault)
{
    installedFault() = std::move(fault);
}

} // namespace kivo::PrivateFiles
