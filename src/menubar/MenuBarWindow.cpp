/*
 * Defines the virtual destructor, so implementations can be destroyed through the interface.
 */
#include "menubar/MenuBarWindow.h"

namespace kivo {

MenuBarWindow::~MenuBarWindow() = default;

} // namespace kivo
