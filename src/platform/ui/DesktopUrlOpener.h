#pragma once

#include "platform/UrlOpener.h"

#include <QString>

namespace kivo {

// The desktop's default browser, through xdg-open, which hands the address to the browser
// (or to the desktop portal, inside a sandbox). The address goes to it as one argument,
// never through a shell. Whether a browser took it is xdg-open's exit status: missing,
// failing to start or ending with an error, the click shows a short notice with the
// address, so it is not lost in silence.
class DesktopUrlOpener final : public UrlOpener
{
public:
    // `launcher` is the program given the address, looked up on PATH unless a path.
    explicit DesktopUrlOpener(QString launcher = defaultLauncher());

    // False when no launcher could be started; a launcher that fails later shows the
    // notice then.
    bool open(const QUrl &url) override;

    static QString defaultLauncher();
    static QString failureTitle();
    // The notice's object name, for finding it among the windows.
    static QString noticeName();

private:
    QString m_launcher;
};

} // namespace kivo
