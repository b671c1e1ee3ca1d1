#include "platform/StatusItem.h"

namespace kivo {

StatusItem::~StatusItem() = default;

} // namespace kivo
