/*
 * Gives the interface's virtual destructor its one definition, out of line.
 */
#include "alerts/AlertsSeenStoring.h"

namespace kivo {

AlertsSeenStoring::~AlertsSeenStoring() = default;

} // namespace kivo
