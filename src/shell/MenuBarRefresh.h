#pragma once

#include <QString>

#include <array>

namespace kivo {

// The refresh intervals the menu bar offers, in minutes. The menu-bar timer, its
// settings menu and the sidebar's sales line take only these and 5 for anything else.
namespace MenuBarRefresh {

inline constexpr std::array<int, 4> choices{2, 5, 10, 30};

// The stored value when it is one of the choices, else 5.
int minutes(int stored);
// The settings menu's item for a choice.
QString choiceTitle(int minutes);

} // namespace MenuBarRefresh
} // namespace kivo
