#include "platform/UrlOpener.h"

namespace kivo {

UrlOpener::~UrlOpener() = default;

} // namespace kivo
