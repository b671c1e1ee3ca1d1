/*
 * Checks a stored refresh interval against the offered choices and words a choice for display.
 */
#include "shell/MenuBarRefresh.h"

#include "kit/LocalizedText.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo::MenuBarRefresh {

// A stored 10 stays 10, while 0 or 7 gives 5.
int minutes(int stored)
{
    return std::find(choices.begin(), choices.end(), stored) != choices.end() ? stored : 5;
}

QString choiceTitle(int minutes)
{
    return localizedText(u"%@ minutes"_s, {QString::number(minutes)});
}

} // namespace kivo::MenuBarRefresh
