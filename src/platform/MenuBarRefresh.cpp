/*
 * Passes a stored interval found in choices; any other becomes 5.
 */
#include "platform/MenuBarRefresh.h"

#include <algorithm>

namespace kivo::MenuBarRefresh {

int minutes(int stored)
{
    return std::find(choices.begin(), choices.end(), stored) != choices.end() ? stored : 5;
}

} // namespace kivo::MenuBarRefresh
