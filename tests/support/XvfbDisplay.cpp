#include "support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

XvfbDisplay::~XvfbDisplay()
{
    for (QProcess *process : std::as_const(m_beside)) {
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(3000);
        delete process;
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
        m_server.waitForFinished(3000);
    }
}

bool XvfbDisplay::installed(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

namespace {

QString lockFile(int number)
{
    return u"/tmp/.X%1-lock"_s.arg(number);
}

// The process that holds display `number`: X servers write their id into its lock file.
qint64 lockHolder(int number)
{
    QFile lock(lockFile(number));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readAll().trimmed().toLongLong();
}

} // namespace

bool XvfbDisplay::start(QSize screen)
{
    if (!installed(u"Xvfb"_s) || !installed(u"xprop"_s))
        return false;
    // The display is named, not picked by Xvfb (-displayfd): a named display takes the lock
    // file in /tmp, which every network namespace shares. A picked one only checks the
    // namespace's own sockets, so servers of tests in private networks took one number
    // and replaced each other's socket file.
    for (int number = 20; number < 400; ++number) {
        if (QFileInfo::exists(lockFile(number)))
            continue;
        m_name = u":%1"_s.arg(number);
        // An X server resets when its last client leaves and drops whoever connects
        // meanwhile, as the program would right after the readiness check below.
        m_server.start(u"Xvfb"_s, {m_name, u"-screen"_s, u"0"_s, u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()),
                                   u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        if (!m_server.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(20000);
        while (m_server.state() == QProcess::Running && !deadline.hasExpired()) {
            if (run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s})) {
                // Tests that start together check the same free number; the answer may come
                // from the one that took it while ours is still on its way to giving up.
                if (lockHolder(number) == m_server.processId())
                    return true;
                m_server.waitForFinished(10000);
                break;
            }
            // Ends at once when another server holds the number.
            m_server.waitForFinished(100);
        }
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(3000);
            return false;
        }
    }
    return false;
}

QProcessEnvironment XvfbDisplay::environment(QProcessEnvironment base) const
{
    base.insert(u"DISPLAY"_s, m_name);
    base.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    base.remove(u"WAYLAND_DISPLAY"_s);
    return base;
}

std::optional<QString> XvfbDisplay::run(const QString &program, const QStringList &arguments, int milliseconds) const
{
    QProcess process;
    process.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    process.start(program, arguments);
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished(3000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList XvfbDisplay::waitForWindows(const QStringList &criteria, int milliseconds) const
{
    const QDeadlineTimer deadline(milliseconds);
    do {
        const auto found = run(u"xdotool"_s, QStringList{u"search"_s} + criteria);
        if (found && !found->trimmed().isEmpty())
            return found->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

std::optional<QRect> XvfbDisplay::framed(const QString &id) const
{
    const auto info = run(u"xwininfo"_s, {u"-id"_s, id});
    const auto extents = run(u"xprop"_s, {u"-id"_s, id, u"_NET_FRAME_EXTENTS"_s});
    if (!info || !extents)
        return std::nullopt;
    const auto number = [&info](const char *label) {
        const QRegularExpression line(QLatin1String(label) + u":\\s*(-?\\d+)"_s);
        return line.match(*info).captured(1).toInt();
    };
    const QRegularExpression four(u"=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"_s);
    const auto sides = four.match(*extents);
    if (!sides.hasMatch())
        return std::nullopt;
    const QRect inner(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                      number("Height"));
    // Left, right, top, bottom.
    return inner.adjusted(-sides.captured(1).toInt(), -sides.captured(3).toInt(), sides.captured(2).toInt(),
                          sides.captured(4).toInt());
}

bool XvfbDisplay::startWindowManager()
{
    if (!installed(u"openbox"_s) || !installed(u"xprop"_s))
        return false;
    if (!startBeside(u"openbox"_s, {u"--sm-disable"_s}))
        return false;
    // A managing window manager names its check window on the root window.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto check = run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
        if (check && check->contains("window id"_L1))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString XvfbDisplay::startTrayHost()
{
    if (!startBeside(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s}))
        return {};
    return waitForWindows({u"--classname"_s, u"^panel$"_s}).value(0);
}

bool XvfbDisplay::startBeside(const QString &program, const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    process->start(program, arguments);
    m_beside.append(process);
    return process->waitForStarted(5000);
}

QRect screenFromEnvironment(const char *variable)
{
    const QStringList sides = qEnvironmentVariable(variable).split(u'x');
    if (sides.size() != 2)
        return {};
    return QRect(0, 0, sides[0].toInt(), sides[1].toInt());
}

} // namespace kivo::test
