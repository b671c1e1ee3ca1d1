/*
 * Gives the interface's virtual destructor its single definition, outside the header.
 */
#include "insights/AskTurnsStoring.h"

namespace kivo {

AskTurnsStoring::~AskTurnsStoring() = default;

} // namespace kivo
