/*
 * Turns a key press into a shortcut, and a shortcut with the section's state into a description of
 * what to do. Nothing here touches a tab or a page; the caller carries the effect out.
 */
#include "workspaces/TabShortcuts.h"

namespace kivo::TabShortcuts {

std::optional<TabShortcut> shortcut(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers counted =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (counted == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_T: return TabShortcut::newTab;
        case Qt::Key_W: return TabShortcut::closeTab;
        case Qt::Key_L: return TabShortcut::focusAddress;
        case Qt::Key_R: return TabShortcut::reloadOrStop;
        default: return std::nullopt;
        }
    }
    if (counted == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Layouts report the bracket keys with Shift either as brackets or as braces.
        switch (key) {
        case Qt::Key_T: return TabShortcut::reopenClosedTab;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return TabShortcut::previousTab;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return TabShortcut::nextTab;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

Effect effect(TabShortcut shortcut, const State &state)
{
    // Starts as an effect that does nothing, and stays so when a case finds nothing to act on.
    Effect effect;
    switch (shortcut) {
    case TabShortcut::newTab:
        effect.openTab = true;
        effect.focusAddress = true;
        break;
    case TabShortcut::closeTab:
        if (state.activeIsWeb)
            effect.close = state.active;
        break;
    case TabShortcut::focusAddress:
        // Without a web tab in front a new one is opened first, so that the focus has an address
        // to go to.
        effect.openTab = !state.activeIsWeb;
        effect.focusAddress = true;
        break;
    case TabShortcut::reloadOrStop:
        if (state.activeIsWeb)
            effect.page = state.loading ? Effect::Page::stop : Effect::Page::reload;
        break;
    case TabShortcut::reopenClosedTab: effect.reopen = true; break;
    case TabShortcut::previousTab: effect.select = cycled(state.webTabs, state.active, -1); break;
    case TabShortcut::nextTab: effect.select = cycled(state.webTabs, state.active, 1); break;
    }
    return effect;
}

std::optional<QUuid> cycled(const QList<QUuid> &webTabs, const QUuid &active, int offset)
{
    const qsizetype count = webTabs.size();
    const qsizetype position = webTabs.indexOf(active);
    // A position of -1 must stop here: with an offset of 1 it would otherwise select the first
    // tab.
    if (count == 0 || position < 0)
        return std::nullopt;
    // In C++ the remainder of a negative number is not positive, hence the added count. With 3
    // tabs, position 0 and offset -1, -1 % 3 is -1, plus 3 is 2, the last tab. A lone tab gives
    // itself.
    const qsizetype next = ((position + offset) % count + count) % count;
    return webTabs.at(next);
}

} // namespace kivo::TabShortcuts
