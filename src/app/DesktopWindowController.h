#pragma once

#include <QObject>

#include <memory>

class QMenuBar;

namespace kivo {

class Defaults;
class DesktopWindow;

// The desktop window with everything behind it. Made once at launch and kept until
// the process ends; closing the window only hides it.
class DesktopWindowController : public QObject
{
    Q_OBJECT

public:
    // The window takes the main menu as its menu bar.
    DesktopWindowController(Defaults &defaults, QMenuBar *mainMenu, QObject *parent = nullptr);
    ~DesktopWindowController() override;

    DesktopWindow *window() const { return m_window.get(); }

    void showWindow();

private:
    std::unique_ptr<DesktopWindow> m_window;
};

} // namespace kivo
