#include "support/XvfbDisplay.h"

#include <QStandardPaths>
#include <QThread>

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
    if (!installed(QStringLiteral("Xvfb")))
        return false;
    // Xvfb picks a free display itself and writes its number on the descriptor.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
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
    base.insert(QStringLiteral("DISPLAY"), m_name);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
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
    if (!installed(QStringLiteral("openbox")) || !installed(QStringLiteral("xprop")))
        return false;
    if (!startBeside(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
        return false;
    // A managing window manager names its check window on the root window.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto check =
            run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check && check->contains(QLatin1String("window id")))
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
