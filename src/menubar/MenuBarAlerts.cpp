/*
 * Defines the virtual destructor that runs when an implementation is destroyed.
 */
#include "menubar/MenuBarAlerts.h"

namespace kivo {

MenuBarAlerts::~MenuBarAlerts() = default;

} // namespace kivo
