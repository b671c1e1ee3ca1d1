/*
 * Gives a test a folder that runs out of space. The constructor tries to move the calling thread
 * into its own mount namespace and lay a 64 KiB tmpfs over the temporary folder; fill() uses that
 * up, or sets a write fault if there is no mount. The destructor undoes this and must run on the
 * same thread, because the namespace belongs to the thread.
 */
#include "support/FullDisk.h"

#include "platform/PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <climits>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

FullDisk::FullDisk()
{
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd))
        m_workingFolder = cwd;
    m_ownNamespace = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    // Only this thread moves to the new namespace, and no mount leaks to the machine.
    if (m_ownNamespace >= 0 && ::unshare(CLONE_NEWNS) != 0) {
        ::close(m_ownNamespace);
        m_ownNamespace = -1;
    }
    if (m_ownNamespace < 0)
        return;
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // The new namespace starts with copies of the old mounts that may still share mount events, so
    // they become private first.
    m_mounted = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                && ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
}

FullDisk::~FullDisk()
{
    if (m_faulted)
        PrivateFiles::setFault({});
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    // Goes by the namespace, not m_mounted: the thread has moved even if the mount then failed.
    if (m_ownNamespace >= 0) {
        ::setns(m_ownNamespace, CLONE_NEWNS);
        ::close(m_ownNamespace);
        // Joining a namespace moves the thread to its root.
        if (!m_workingFolder.isEmpty() && ::chdir(m_workingFolder.constData()) != 0)
            m_workingFolder.clear();
    }
}

void FullDisk::fill()
{
    if (!m_mounted) {
        m_faulted = true;
        PrivateFiles::setFault([](PrivateFiles::Step step) { return step == PrivateFiles::Step::write ? ENOSPC : 0; });
        return;
    }
    const QByteArray filler = QFile::encodeName(m_dir.filePath(u"filler"_s));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray block(4096, 'x');
    // Halving uses up the remainder: 4096 bytes until a write falls short, then 2048, down to 1.
    for (qsizetype size = block.size(); fd >= 0 && size > 0; size /= 2) {
        while (::write(fd, block.constData(), std::size_t(size)) == size) {
        }
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace kivo::test
