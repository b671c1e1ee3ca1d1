#include "shell/AlertsNavCount.h"

#include "kit/LocalizedText.h"

namespace kivo::AlertsNavCount {

std::optional<QString> badge(int count)
{
    if (count <= 0)
        return std::nullopt;
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QString accessibilityLabel(int count)
{
    return localizedText(QStringLiteral("%@ unread"), {QString::number(count)});
}

} // namespace kivo::AlertsNavCount
