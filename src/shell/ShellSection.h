#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kivo {

// The nine sections of the desktop window. The declaration order is the order of
// the Go menu (Ctrl+1 to Ctrl+9) and of the Jump-to palette.
enum class ShellSection { home, ads, sales, insights, connections, openIn, alerts, ask, brain };

inline constexpr std::array<ShellSection, 9> allShellSections = {
    ShellSection::home,   ShellSection::ads,    ShellSection::sales, ShellSection::insights, ShellSection::connections,
    ShellSection::openIn, ShellSection::alerts, ShellSection::ask,   ShellSection::brain,
};

// The section's identifier ("home", "openIn", ...), also its raw value in alert links.
QString sectionID(ShellSection section);
// Exactly the nine identifiers, case-sensitively; anything else is no section.
std::optional<ShellSection> sectionFromID(QStringView id);
// Localized on every call.
QString sectionTitle(ShellSection section);
// Home, Ads and Sales show the period picker and reload when the period changes.
bool sectionFollowsPeriod(ShellSection section);
// The symbol of the section's sidebar row and palette item.
QString sectionSymbol(ShellSection section);
// The section's place in the Go menu, 1 to 9.
int sectionNumber(ShellSection section);
// The Go menu's key for the section as the desktop writes it: "Ctrl+1" to "Ctrl+9".
QString sectionShortcut(ShellSection section);
// The sidebar row's tip: the title, then the key in brackets.
QString sectionToolTip(ShellSection section);

} // namespace kivo
