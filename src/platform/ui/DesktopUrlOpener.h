#pragma once

#include "platform/UrlOpener.h"

#include <QObject>
#include <QString>

#include <chrono>

namespace kivo {

class Clock;

// The desktop's default browser, through xdg-open, which hands the address to the browser
// (or to the desktop portal, inside a sandbox). The address goes to it as one argument,
// never through a shell. Whether a browser took it is xdg-open's exit status: missing,
// failing to start or ending with an error at once, the click shows a short notice with
// the address, so it is not lost in silence. Where xdg-open runs the browser itself it
// ends only with the browser: a launcher still running after `watchedFor` is the
// browser's business from then on, and is never ended by the client.
class DesktopUrlOpener final : public UrlOpener
{
public:
    static constexpr std::chrono::seconds watchedFor{5};

    // `launcher` is the program given the address, looked up on PATH unless a path.
    explicit DesktopUrlOpener(Clock &clock, QString launcher = defaultLauncher());
    ~DesktopUrlOpener() override;

    // False when no launcher could be started; a launcher that fails soon after shows
    // the notice then.
    bool open(const QUrl &url) override;

    static QString defaultLauncher();
    static QString failureTitle();
    // The notice's object name, for finding it among the windows.
    static QString noticeName();

private:
    Clock &m_clock;
    QString m_launcher;
    // The launches still running, each until it ends; going with the opener leaves
    // them running.
    QObject m_launches;
};

} // namespace kivo
