#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kivo::test {

// An X server of the test's own (Xvfb on a free display), for what needs a real window
// system: answering the program's modal alert with a key, a tray host.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    // The display of that name, which another process (a test's parent) started and stops.
    explicit XvfbDisplay(QString name) : m_name(std::move(name)) {}
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // False when Xvfb (or xprop, which tells when it is up) is not installed or did not come up.
    bool start(QSize screen = QSize(1440, 900));
    // Works on an X server that runs already (a Wayland session's XWayland) instead.
    void attach(const QString &name) { m_name = name; }
    // Starts openbox as the window manager and waits until it manages the screen; false
    // when it is not installed or did not come up.
    bool startWindowManager();
    // Starts trayer as the tray host; the window id of its panel, or nothing.
    QString startTrayHost();
    // ":N".
    const QString &name() const { return m_name; }
    // The environment with DISPLAY set to this server and the xcb platform.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // Runs a command on this display (xdotool, trayer, ...) to its end; its output, or
    // nothing when it failed or took longer than the limit.
    std::optional<QString> run(const QString &program, const QStringList &arguments, int milliseconds = 15000) const;
    // The ids of the windows `xdotool search` finds with these criteria, asked again until
    // some are found or the limit passes. (`search --sync` gives up when a window it is
    // looking at goes away, as the windows a starting program makes and drops do.)
    QStringList waitForWindows(const QStringList &criteria, int milliseconds = 30000) const;
    // The window of that id with the window manager's frame around it, in the screen's
    // pixels, once the manager has framed it.
    std::optional<QRect> framed(const QString &id) const;
    // Starts a command on this display that runs until the display stops.
    bool startBeside(const QString &program, const QStringList &arguments);

    static bool installed(const QString &program);

private:
    QProcess m_server;
    QList<QProcess *> m_beside;
    QString m_name;
};

// Runs the current test again in a copy of this program on an X server of its own, of
// `screen` pixels with openbox, at `scale` (QT_SCALE_FACTOR); the copy finds the screen's
// size as "WxH" in `variable`. The copy's exit code and output; nothing when Xvfb, openbox
// or xwininfo is missing.
std::optional<std::pair<int, QString>> runOnScreen(QSize screen, const QString &scale, const char *variable);

// Runs the current test in a copy on each of `screens` (size and scale) and checks that
// each copy passes; false, having run none, when there is no X server to run them on.
bool passesOnScreens(const QList<std::pair<QSize, QString>> &screens, const char *variable);

// The screen a copy started by `runOnScreen` runs on, from `variable`; empty in the test
// that started it.
QRect screenFromEnvironment(const char *variable);

} // namespace kivo::test
