/*
 * Gives the notifier interface's virtual destructor its one out-of-line definition.
 */
#include "alerts/AlertNotifying.h"

namespace kivo {

AlertNotifying::~AlertNotifying() = default;

} // namespace kivo
