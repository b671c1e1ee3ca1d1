#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace kivo {

// One running copy per user and application id. The first copy holds a lock file in
// the user's runtime folder and listens on a local socket beside it; a later copy
// finds the lock taken, asks the first to show its window over that socket and quits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        first,      // this copy runs; the socket listens for later copies
        handedOver, // another copy runs and was asked to show its window: quit
    };

    // Empty `folder`: the user's runtime folder.
    explicit SingleInstance(const QString &appID, QString folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Blocks for a few seconds when another copy is still starting, or when a lock is in
    // the way that names no running copy (it is then taken over).
    Claim claim();

    QString lockPath() const;
    QString socketPath() const;

    // The message a later copy sends; anything else is ignored.
    static constexpr char showMessage[] = "show\n";

Q_SIGNALS:
    // A later copy wants the window shown.
    void showRequested();

private:
    bool removeOwnerlessLock() const;
    void listen();
    void accept();
    static bool sendShow(const QString &socketPath);

    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace kivo
