#pragma once

#include <QList>
#include <QUuid>
#include <Qt>

#include <optional>

namespace kivo {

// The "Open in…" section's keys. Each one is taken whenever the section is shown in the
// active window, even when it finds nothing to act on, so the window's own Ctrl+W and
// Ctrl+R never act behind the section.
enum class TabShortcut {
    newTab,          // Ctrl+T
    closeTab,        // Ctrl+W
    focusAddress,    // Ctrl+L
    reloadOrStop,    // Ctrl+R
    reopenClosedTab, // Ctrl+Shift+T
    previousTab,     // Ctrl+Shift+[
    nextTab,         // Ctrl+Shift+]
};

namespace TabShortcuts {

// What the section knows when a key comes in.
struct State
{
    QList<QUuid> webTabs; // the selected workspace's web tabs, in order
    QUuid active;         // the workspace's active tab, of any kind
    bool activeIsWeb = false;
    bool loading = false; // the active web tab's page is loading
};

// What a key does, in this order: open a tab, close one, reopen one, select one, act on
// the page, focus the address field.
struct Effect
{
    enum class Page { none, reload, stop };

    bool openTab = false;
    std::optional<QUuid> close;
    bool reopen = false;
    std::optional<QUuid> select;
    Page page = Page::none;
    bool focusAddress = false;

    bool operator==(const Effect &) const = default;
};

// The shortcut of a key press, or nothing when the key is not the section's. Only Ctrl,
// or Ctrl with Shift, count; Alt or Meta with them leave the key alone, and other
// modifiers (keypad, group switch) are ignored.
std::optional<TabShortcut> shortcut(int key, Qt::KeyboardModifiers modifiers);

// What the shortcut does in that state.
Effect effect(TabShortcut shortcut, const State &state);

// The web tab `offset` places from the active one, wrapping around; nothing when the
// active tab is not among them.
std::optional<QUuid> cycled(const QList<QUuid> &webTabs, const QUuid &active, int offset);

} // namespace TabShortcuts

} // namespace kivo
