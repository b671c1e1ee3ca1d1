#pragma once

#include <QString>

#include <optional>

namespace kivo {

// A lock on "instance.lock" in a folder of files a copy writes, held for as long as
// this object lives: while one process holds it no other takes it, wherever each was
// started from. The file goes with the lock, and its holder notes in it who it is and
// where it listens, for a later copy to find it.
class FolderLock
{
public:
    struct Holder
    {
        qint64 pid = 0;
        QString host;
        QString socketPath;
        bool operator==(const Holder &) const = default;
    };

    enum class Outcome {
        taken,
        held,        // by another process
        unsupported, // the file system takes no locks (an old network share)
        failed,      // the file cannot be made (the problem says why)
    };

    explicit FolderLock(const QString &folder);
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock();

    QString path() const { return m_path; }

    // Does not wait. Something other than a plain file at the path (a link, a pipe) is
    // moved aside first.
    Outcome tryTake(QString *problem);
    bool isHeld() const { return m_fd >= 0; }
    // Only while held.
    void note(const Holder &holder);
    // What the holder noted; nothing before it has (it is still starting).
    std::optional<Holder> holder() const;

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace kivo
