#include "platform/LoginItem.h"

namespace kivo {

LoginItem::~LoginItem() = default;

} // namespace kivo
