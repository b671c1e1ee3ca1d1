/*
 * Runs a program on its own X display, with a window manager and an accessibility bus, and works
 * it as a screen reader user would. start() comes first and returns a text that says what is
 * missing; launch() then starts the program and finds it on the bus. read(), waitFor() and press()
 * go through the accessibility reader, while activate(), keys() and type() drive the display with
 * xdotool.
 */
#include "support/ScreenReaderDesktop.h"

#include "support/WaitUntil.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

ScreenReaderDesktop::~ScreenReaderDesktop()
{
    if (m_program.state() != QProcess::NotRunning) {
        // Ended here, while the display and the bus it uses still exist as members.
        m_program.kill();
        m_program.waitForFinished(10000);
    }
}

QString ScreenReaderDesktop::start(QSize screen)
{
    if (!AccessibilityBus::installed())
        return u"at-spi2-core is not installed"_s;
    for (const QString &tool : {u"dbus-daemon"_s, u"xdotool"_s}) {
        if (!XvfbDisplay::installed(tool))
            return tool + u" is not installed"_s;
    }
    if (!m_display.start(screen))
        return u"no X server (Xvfb) here"_s;
    if (!m_display.startWindowManager())
        return u"no window manager (openbox) here"_s;
    if (const QString failed = m_bus.start(); !failed.isEmpty())
        return failed;
    // launch() and read() go through m_reader, so they may be called only once start() has got
    // this far.
    m_reader = std::make_unique<ScreenReader>(m_bus);
    return m_reader->start();
}

bool ScreenReaderDesktop::launch(const QString &program, const QProcessEnvironment &environment)
{
    QProcessEnvironment full = m_bus.environment(m_display.environment(QProcessEnvironment::systemEnvironment()));
    // The caller's variables go in last and replace those of the same name.
    for (const QString &name : environment.keys())
        full.insert(name, environment.value(name));
    m_program.setProcessEnvironment(full);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.start(program, {});
    if (!m_program.waitForStarted(10000))
        return false;
    m_application = m_reader->application(m_program.processId());
    // False also when the program runs but the reader gives no application for its process id.
    return !m_application.isEmpty();
}

std::optional<QList<AccessibleNode>> ScreenReaderDesktop::read(ScreenReader::Reading reading) const
{
    return m_reader->read(m_application, reading);
}

std::optional<AccessibleNode> ScreenReaderDesktop::waitFor(const QString &name, const QString &role,
                                                           int milliseconds) const
{
    std::optional<AccessibleNode> found;
    waitUntil(
        [&] {
            if (const auto nodes = read())
                found = findNode(*nodes, name, role);
            // A program that has ended stops the wait too; the result is then empty unless this
            // last reading had the node.
            return found.has_value() || m_program.state() == QProcess::NotRunning;
        },
        milliseconds);
    return found;
}

bool ScreenReaderDesktop::press(const QString &name, const QString &role) const
{
    const auto node = waitFor(name, role);
    return node && m_reader->press(*node);
}

bool ScreenReaderDesktop::activate(const QString &window) const
{
    // The anchors demand the whole title, so "Main" does not match "Main menu". xdotool takes the
    // name as a regular expression, and value(0) is empty when no window came.
    const QString id = m_display.waitForWindows({u"--onlyvisible"_s, u"--name"_s, u'^' + window + u'$'}).value(0);
    return !id.isEmpty() && m_display.run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, id}).has_value();
}

bool ScreenReaderDesktop::keys(const QString &keys, const QString &window) const
{
    // Without a window of its own to aim at, xdotool types into the focused one, so activation
    // comes first.
    return activate(window) && m_display.run(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, keys}).has_value();
}

bool ScreenReaderDesktop::type(const QString &text, const std::function<void()> &meanwhile) const
{
    QProcess typing;
    typing.setProcessEnvironment(m_display.environment(QProcessEnvironment::systemEnvironment()));
    // Started beside the wait, so that meanwhile can run between keystrokes. At 60 ms a key, 100
    // characters take about 6 of the 60 seconds allowed.
    typing.start(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"60"_s, text});
    const bool typed = waitUntil(
        [&] {
            if (meanwhile)
                meanwhile();
            return typing.state() == QProcess::NotRunning;
        },
        60000);
    if (!typed) {
        typing.kill();
        typing.waitForFinished(3000);
    }
    return typed && typing.exitStatus() == QProcess::NormalExit && typing.exitCode() == 0;
}

QString ScreenReaderDesktop::output()
{
    // A wait of zero takes in what has already arrived without blocking.
    m_program.waitForReadyRead(0);
    m_output += QString::fromLocal8Bit(m_program.readAll());
    // The marker ends the text, so a later call with nothing new does not add it again.
    if (m_program.state() == QProcess::NotRunning && m_program.exitStatus() == QProcess::CrashExit
        && !m_output.endsWith(u"[crashed]\n"_s))
        m_output += u"\n[crashed]\n"_s;
    return m_output;
}

} // namespace kivo::test
