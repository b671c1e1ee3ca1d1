/*
 * Runs a headless weston with XWayland in a temporary runtime folder and lets tests work inside
 * it. start() launches the compositor and waits until both its Wayland socket and its X display
 * are there; environment() then points a client at them, and screenshot() runs weston's own tool
 * as such a client. runThisTestNatively() joins these steps: it opens a session, runs the current
 * test again in it through runInCopy() and turns the outcome into a result of the calling test.
 */
#include "support/WestonSession.h"

#include "support/TestCopy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

WestonSession::~WestonSession()
{
    // Weston ends here, before the members go, so its runtime folder is removed after nothing uses
    // it any more. It gets five seconds to end by itself, then is killed.
    if (m_weston.state() != QProcess::NotRunning) {
        m_weston.terminate();
        if (!m_weston.waitForFinished(5000))
            m_weston.kill();
        m_weston.waitForFinished(3000);
    }
}

bool WestonSession::start(QSize output)
{
    if (QStandardPaths::findExecutable(u"weston"_s).isEmpty()) {
        m_error = u"weston is not installed"_s;
        return false;
    }
    if (!m_runtime.isValid()) {
        m_error = u"no temporary folder"_s;
        return false;
    }
    // Wayland's runtime folder is the user's alone; weston refuses others.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // XWayland's socket goes where every X server's does; an X server makes the folder
    // when it is the first since the machine started, weston does not.
    if (!QFileInfo::exists(u"/tmp/.X11-unix"_s) && ::mkdir("/tmp/.X11-unix", 01777) == 0)
        ::chmod("/tmp/.X11-unix", 01777);

    m_socket = m_runtime.filePath(u"wayland-kivo"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    // The displays of the desktop the test was started from are taken out, so weston does not
    // inherit them.
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"DISPLAY"_s);
    m_weston.setProcessEnvironment(environment);
    m_weston.setWorkingDirectory(m_runtime.path());
    // Into a file: a pipe nobody reads would stop weston once full.
    const QString logPath = m_runtime.filePath(u"weston.log"_s);
    // Standard error goes into the same file, so the wait below finds the X display's line
    // whichever channel it was written to.
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    m_weston.setStandardOutputFile(logPath);
    // Drawn in memory (screenshots need a renderer; weston's default headless one draws
    // nothing), screenshots allowed to any client (--debug), never idle.
    m_weston.start(u"weston"_s, {u"--backend=headless-backend.so"_s, u"--use-pixman"_s, u"--xwayland"_s, u"--debug"_s,
                                 u"--idle-time=0"_s, u"--socket=wayland-kivo"_s, u"--width=%1"_s.arg(output.width()),
                                 u"--height=%1"_s.arg(output.height())});
    if (!m_weston.waitForStarted(10000)) {
        m_error = u"weston did not start"_s;
        return false;
    }
    QString log;
    const QRegularExpression listening(u"xserver listening on display (:\\d+)"_s);
    const QDeadlineTimer deadline(30000);
    // Both signs are needed, since a client may use either display. The loop also ends when weston
    // exits or 30 seconds pass, which is why the same two are checked again after it.
    while ((m_x11Display.isEmpty() || !QFileInfo::exists(m_socket)) && m_weston.state() == QProcess::Running
           && !deadline.hasExpired()) {
        // Serves as the pause between looks, and returns early if weston exits.
        m_weston.waitForFinished(100);
        QFile file(logPath);
        if (file.open(QIODevice::ReadOnly))
            log = QString::fromLocal8Bit(file.readAll());
        // The log is read whole each time; a line ending in "display :1" gives ":1", and without a
        // match the name stays empty and the wait goes on.
        m_x11Display = listening.match(log).captured(1);
    }
    if (m_x11Display.isEmpty() || !QFileInfo::exists(m_socket)) {
        m_error = u"weston did not come up: "_s + log;
        return false;
    }
    return true;
}

QProcessEnvironment WestonSession::environment(QProcessEnvironment base) const
{
    base.insert(u"WAYLAND_DISPLAY"_s, m_socket);
    base.insert(u"DISPLAY"_s, m_x11Display);
    base.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    base.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
    base.remove(u"QT_QPA_PLATFORM"_s);
    return base;
}

QByteArray WestonSession::screenshot(const QProcessEnvironment &client)
{
    // The tool writes into its working folder, so a fresh one holds no picture but the one just
    // taken.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    QProcess shooter;
    shooter.setProcessEnvironment(client);
    shooter.setWorkingDirectory(folder.path());
    shooter.start(u"weston-screenshooter"_s, {});
    if (!shooter.waitForFinished(15000)) {
        shooter.kill();
        shooter.waitForFinished(3000);
        return {};
    }
    // It names the picture after the time it was taken.
    const QStringList pictures = QDir(folder.path()).entryList({u"*.png"_s}, QDir::Files);
    if (pictures.isEmpty())
        return {};
    QFile picture(folder.filePath(pictures.constFirst()));
    return picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
}

// Goes by the variable alone, so a platform chosen on the command line does not count.
// "wayland-egl" counts as well as "wayland".
bool WestonSession::onWayland()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("wayland"_L1);
}

std::optional<std::string> WestonSession::runThisTestNatively()
{
    WestonSession session;
    if (!session.start())
        return u"no Wayland session here: %1"_s.arg(session.error()).toStdString();
    QProcessEnvironment environment = session.environment(QProcessEnvironment::systemEnvironment());
    // environment() took the platform out, so it is set last. In the copy onWayland() is then
    // true, by which the test can tell that it need not start another copy.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    const auto run = runInCopy(environment, 240000);
    if (!run) {
        ADD_FAILURE() << "the copy on Wayland did not end";
        return std::nullopt;
    }
    const auto &[code, output] = *run;
    // Looked at before the exit code, because a skipped test also ends with 0. The copy's whole
    // output becomes the reason to skip.
    if (output.contains(u"[  SKIPPED ] 1 test"_s))
        return output.toStdString();
    EXPECT_EQ(code, 0) << output.toStdString();
    // Exit code 0 alone would also fit a run whose filter matched no test, so the summary must
    // name one passed test.
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
    return std::nullopt;
}

} // namespace kivo::test
