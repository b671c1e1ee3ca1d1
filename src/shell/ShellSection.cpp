#include "shell/ShellSection.h"

#include "kit/LocalizedText.h"

#include <algorithm>

namespace kivo {

QString sectionID(ShellSection section)
{
    switch (section) {
    case ShellSection::home: return QStringLiteral("home");
    case ShellSection::ads: return QStringLiteral("ads");
    case ShellSection::sales: return QStringLiteral("sales");
    case ShellSection::insights: return QStringLiteral("insights");
    case ShellSection::connections: return QStringLiteral("connections");
    case ShellSection::openIn: return QStringLiteral("openIn");
    case ShellSection::alerts: return QStringLiteral("alerts");
    case ShellSection::ask: return QStringLiteral("ask");
    case ShellSection::brain: return QStringLiteral("brain");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<ShellSection> sectionFromID(QStringView id)
{
    for (const auto section : allShellSections) {
        if (sectionID(section) == id)
            return section;
    }
    return std::nullopt;
}

QString sectionTitle(ShellSection section)
{
    switch (section) {
    case ShellSection::home: return localizedText(QStringLiteral("Home"));
    case ShellSection::ads: return localizedText(QStringLiteral("Ads"));
    case ShellSection::sales: return localizedText(QStringLiteral("Sales"));
    case ShellSection::insights: return localizedText(QStringLiteral("Insights"));
    case ShellSection::connections: return localizedText(QStringLiteral("Connections"));
    case ShellSection::openIn: return localizedText(QStringLiteral("Open in…"));
    case ShellSection::alerts: return localizedText(QStringLiteral("Alerts"));
    case ShellSection::ask: return localizedText(QStringLiteral("Ask Kivo AI"));
    case ShellSection::brain: return localizedText(QStringLiteral("Brain"));
    }
    Q_UNREACHABLE();
    return {};
}

bool sectionFollowsPeriod(ShellSection section)
{
    return section == ShellSection::home || section == ShellSection::ads || section == ShellSection::sales;
}

QString sectionSymbol(ShellSection section)
{
    switch (section) {
    case ShellSection::home: return QStringLiteral("house");
    case ShellSection::ads: return QStringLiteral("megaphone");
    case ShellSection::sales: return QStringLiteral("bag");
    case ShellSection::insights: return QStringLiteral("sparkles");
    case ShellSection::connections: return QStringLiteral("point.3.connected.trianglepath.dotted");
    case ShellSection::openIn: return QStringLiteral("arrow.up.right.square");
    case ShellSection::alerts: return QStringLiteral("bell");
    case ShellSection::ask: return QStringLiteral("bubble.left.and.bubble.right");
    case ShellSection::brain: return QStringLiteral("brain");
    }
    Q_UNREACHABLE();
    return {};
}

int sectionNumber(ShellSection section)
{
    return static_cast<int>(std::find(allShellSections.begin(), allShellSections.end(), section)
                            - allShellSections.begin())
           + 1;
}

QString sectionShortcut(ShellSection section)
{
    return QStringLiteral("Ctrl+") + QString::number(sectionNumber(section));
}

QString sectionToolTip(ShellSection section)
{
    return localizedText(QStringLiteral("%@ (%@)"), {sectionTitle(section), sectionShortcut(section)});
}

} // namespace kivo
