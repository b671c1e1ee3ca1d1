#pragma once

#include <QByteArray>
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

    // The first line a later copy sends; a message without it is ignored.
    static constexpr char showMessage[] = "show\n";

    // What the launcher gave the later copy to end its launch feedback and let the
    // window come to the front; passed on with the show request.
    struct LaunchToken
    {
        QByteArray startupID;       // X11 startup notification
        QByteArray activationToken; // Wayland activation
        bool operator==(const LaunchToken &) const = default;
    };
    // The later copy's side: sent after the show line, one "key=value" line each.
    void setLaunchToken(LaunchToken token) { m_token = std::move(token); }
    // The whole message for a token: the show line first, so a running copy that knows
    // only that line still shows its window.
    static QByteArray message(const LaunchToken &token);
    // The token a message carries; a value that is not plain printable text is dropped.
    static LaunchToken tokenOf(const QByteArray &message);

Q_SIGNALS:
    // A later copy wants the window shown.
    void showRequested(const kivo::SingleInstance::LaunchToken &token);

private:
    bool removeOwnerlessLock() const;
    void listen();
    void accept();
    static bool sendShow(const QString &socketPath, const QByteArray &message);

    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    LaunchToken m_token;
};

} // namespace kivo
