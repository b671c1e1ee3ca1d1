#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kivo::test {

// A folder whose file system has no room left once fill() is called. Where this thread
// may mount (root, in a mount namespace of its own), a tiny tmpfs filled to the brim;
// elsewhere every write call of PrivateFiles fails with ENOSPC, as that disk would.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // A real file system, not the stand-in calls.
    bool mounted() const { return m_mounted; }

    // Takes the last free byte; put the files the test needs there first.
    void fill();

private:
    QTemporaryDir m_dir;
    int m_ownNamespace = -1;
    QByteArray m_workingFolder;
    bool m_mounted = false;
    bool m_faulted = false;
};

} // namespace kivo::test
