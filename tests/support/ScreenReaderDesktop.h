#pragma once

#include "support/AccessibilityBus.h"
#include "support/XvfbDisplay.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kivo::test {

// A desktop of the test's own (Xvfb with openbox) whose accessibility stack runs on buses
// of its own, a program started on it, and a screen reader that reads the program's tree.
class ScreenReaderDesktop
{
public:
    ScreenReaderDesktop() = default;
    // Ends the program if it still runs.
    ~ScreenReaderDesktop();
    ScreenReaderDesktop(const ScreenReaderDesktop &) = delete;
    ScreenReaderDesktop &operator=(const ScreenReaderDesktop &) = delete;

    // Empty once the display, its window manager, the accessibility stack and the screen
    // reader run; else what is missing (a reason to skip).
    QString start(QSize screen = QSize(1440, 900));

    // Starts `program` with `environment` added to the desktop's (the test's own with this
    // display and session bus) and waits until it put its tree in the registry; false, with
    // the program's output in output(), when it did not within the time.
    bool launch(const QString &program, const QProcessEnvironment &environment);

    // The program's whole tree, read again; nothing when the program did not answer
    // (reader().error() says why).
    std::optional<QList<AccessibleNode>> read(ScreenReader::Reading reading = ScreenReader::Reading::everything) const;
    // Reads until a node with that name (and role, when given) is in the tree.
    std::optional<AccessibleNode> waitFor(const QString &name, const QString &role = QString(),
                                          int milliseconds = 60000) const;
    // Presses the node with that name (and role) once it is in the tree.
    bool press(const QString &name, const QString &role = QString()) const;
    // Presses keys (xdotool's names: "ctrl+6", "Return") in the program's window of that
    // title, brought to the front first.
    bool keys(const QString &keys, const QString &window) const;
    // Brings the program's window of that title to the front.
    bool activate(const QString &window) const;
    // Types text where the keyboard focus is, doing `meanwhile` again and again while the
    // keys go in, as a screen reader goes on with its work.
    bool type(const QString &text, const std::function<void()> &meanwhile = {}) const;

    bool running() const { return m_program.state() != QProcess::NotRunning; }
    // Everything the program wrote so far, and how it ended once it did.
    QString output();

    const XvfbDisplay &display() const { return m_display; }
    const AccessibilityBus &bus() const { return m_bus; }
    const ScreenReader &reader() const { return *m_reader; }
    QProcess &program() { return m_program; }

private:
    XvfbDisplay m_display;
    AccessibilityBus m_bus;
    std::unique_ptr<ScreenReader> m_reader;
    QProcess m_program;
    QString m_application;
    QString m_output;
};

} // namespace kivo::test
