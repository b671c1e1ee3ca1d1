/*
 * Maps each window section to its identifier, localized title, symbol, number and shortcut.
 * Identifiers and symbols are fixed strings, while titles go through the translation lookup.
 * Numbers come from a section's place in allShellSections, and the shortcut and tooltip are built
 * on them, so reordering that array also moves the keys.
 */
#include "shell/ShellSection.h"

#include "kit/LocalizedText.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString sectionID(ShellSection section)
{
    switch (section) {
    case ShellSection::home: return u"home"_s;
    case ShellSection::ads: return u"ads"_s;
    case ShellSection::sales: return u"sales"_s;
    case ShellSection::insights: return u"insights"_s;
    case ShellSection::connections: return u"connections"_s;
    case ShellSection::openIn: return u"openIn"_s;
    case ShellSection::alerts: return u"alerts"_s;
    case ShellSection::ask: return u"ask"_s;
    case ShellSection::brain: return u"brain"_s;
    }
    // The switch has no default, so a compiler that warns about unhandled enum values can point at
    // a section added without an identifier.
    Q_UNREACHABLE();
    return {};
}

std::optional<ShellSection> sectionFromID(QStringView id)
{
    // Searches by comparing with sectionID(), so the two directions cannot drift apart; a section
    // left out of allShellSections would not be found.
    for (const auto section : allShellSections) {
        if (sectionID(section) == id)
            return section;
    }
    return std::nullopt;
}

QString sectionTitle(ShellSection section)
{
    switch (section) {
    case ShellSection::home: return localizedText(u"Home"_s);
    case ShellSection::ads: return localizedText(u"Ads"_s);
    case ShellSection::sales: return localizedText(u"Sales"_s);
    case ShellSection::insights: return localizedText(u"Insights"_s);
    case ShellSection::connections: return localizedText(u"Connections"_s);
    case ShellSection::openIn: return localizedText(u"Open in…"_s);
    case ShellSection::alerts: return localizedText(u"Alerts"_s);
    case ShellSection::ask: return localizedText(u"Ask Kivo AI"_s);
    case ShellSection::brain: return localizedText(u"Brain"_s);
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
    case ShellSection::home: return u"house"_s;
    case ShellSection::ads: return u"megaphone"_s;
    case ShellSection::sales: return u"bag"_s;
    case ShellSection::insights: return u"sparkles"_s;
    case ShellSection::connections: return u"point.3.connected.trianglepath.dotted"_s;
    case ShellSection::openIn: return u"arrow.up.right.square"_s;
    case ShellSection::alerts: return u"bell"_s;
    case ShellSection::ask: return u"bubble.left.and.bubble.right"_s;
    case ShellSection::brain: return u"brain"_s;
    }
    Q_UNREACHABLE();
    return {};
}

int sectionNumber(ShellSection section)
{
    // The zero-based position plus one: home is at 0 and gives 1, brain is at 8 and gives 9. A
    // section left out of the array would give 10, because find then returns the end.
    return static_cast<int>(std::find(allShellSections.begin(), allShellSections.end(), section)
                            - allShellSections.begin())
           + 1;
}

QString sectionShortcut(ShellSection section)
{
    return u"Ctrl+"_s + QString::number(sectionNumber(section));
}

QString sectionToolTip(ShellSection section)
{
    // For ads the placeholders take the localized title and "Ctrl+2"; the pattern itself is
    // localized as well.
    return localizedText(u"%@ (%@)"_s, {sectionTitle(section), sectionShortcut(section)});
}

} // namespace kivo
