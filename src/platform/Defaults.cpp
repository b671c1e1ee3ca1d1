#include "platform/Defaults.h"

namespace kivo {

Defaults::~Defaults() = default;

} // namespace kivo
