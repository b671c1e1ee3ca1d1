#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <utility>

namespace kivo::test {

// A Wayland desktop of the test's own, as GNOME's and Plasma's sessions offer one: weston
// on a headless output, its desktop shell with a bar along the top, and XWayland for X11
// clients.
class WestonSession
{
public:
    WestonSession() = default;
    ~WestonSession();
    WestonSession(const WestonSession &) = delete;
    WestonSession &operator=(const WestonSession &) = delete;

    // False when weston is not installed or did not come up; error() says why.
    bool start(QSize output = QSize(1280, 720));
    const QString &error() const { return m_error; }
    // XWayland's display, ":N".
    const QString &x11Display() const { return m_x11Display; }

    // A client's environment in this session, with no platform chosen for it: the
    // compositor (by its full path, so a client's own runtime folder does not matter),
    // XWayland and the session type.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // What the output shows, as a PNG, taken by a client of the session whose environment
    // is `client` (this process's own when it is one); empty when none could be taken.
    static QByteArray screenshot(const QProcessEnvironment &client = QProcessEnvironment::systemEnvironment());

    // Whether this program was started to draw on Wayland.
    static bool onWayland();
    // For a test that must run natively on Wayland, called where it does not: runs it again
    // in a copy on Wayland (QT_QPA_PLATFORM=wayland), in a 1280 by 720 session of its own,
    // and reports the copy's failures as its own. The reason to skip, when it could not run.
    static std::optional<std::string> runThisTestNatively();

private:
    QTemporaryDir m_runtime;
    QProcess m_weston;
    QString m_socket;
    QString m_x11Display;
    QString m_error;
};

} // namespace kivo::test
