#include "app/DesktopWindowController.h"

#include "app/DesktopWindow.h"

#include <QMenuBar>

namespace kivo {

DesktopWindowController::DesktopWindowController(Defaults &defaults, QMenuBar *mainMenu, QObject *parent)
    : QObject(parent)
    , m_window(std::make_unique<DesktopWindow>(defaults))
{
    if (mainMenu)
        m_window->setMenuBar(mainMenu);
}

DesktopWindowController::~DesktopWindowController() = default;

void DesktopWindowController::showWindow()
{
    m_window->present();
}

} // namespace kivo
