/*
 * Anchors the abstract reader by defining its virtual destructor out of line.
 */
#include "menubar/PopoverReader.h"

namespace kivo {

PopoverReader::~PopoverReader() = default;

} // namespace kivo
