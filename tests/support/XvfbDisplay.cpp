#include "support/XvfbDisplay.h"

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

bool XvfbDisplay::start(QSize screen)
{
    if (!installed(u"Xvfb"_s))
        return false;
    // Xvfb picks a free display itself and writes its number on the descriptor.
    m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                               u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()), u"-nolisten"_s, u"tcp"_s});
    if (!m_server.waitForStarted(5000))
        return false;
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(10000))
            return false;
    }
    const QString number = QString::fromLatin1(m_server.readLine().trimmed());
    if (number.isEmpty())
        return false;
    m_name = QLatin1Char(':') + number;
    return true;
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

bool XvfbDisplay::startBeside(const QString &program, const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    process->start(program, arguments);
    m_beside.append(process);
    return process->waitForStarted(5000);
}

} // namespace kivo::test
