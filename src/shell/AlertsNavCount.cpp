/*
 * Turns an unread count into capped badge text and into an uncapped phrase for assistive
 * technology.
 */
#include "shell/AlertsNavCount.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::AlertsNavCount {

std::optional<QString> badge(int count)
{
    // A negative count hides the badge just as zero does.
    if (count <= 0)
        return std::nullopt;
    return count >= 100 ? u"99+"_s : QString::number(count);
}

QString accessibilityLabel(int count)
{
    return localizedText(u"%@ unread"_s, {QString::number(count)});
}

} // namespace kivo::AlertsNavCount
