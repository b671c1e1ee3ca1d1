/*
 * Checks the tab shortcuts in two stages: a key press is first turned into a TabShortcut or into
 * nothing, and a TabShortcut is then turned into an Effect for a given State of the tabs. Both
 * stages take and return plain values, so no window or model takes part. Expected effects are
 * whole values, built by small helpers that start from an empty Effect. The two kinds of nothing
 * differ: no shortcut leaves the key to others, while an empty Effect means the key is taken
 * without any action.
 */
#include "workspaces/TabShortcuts.h"

#include <gtest/gtest.h>

using namespace kivo;
using Effect = TabShortcuts::Effect;

namespace {

// Effects spelled by what they do.
template<typename Change>
Effect effectWhere(Change change)
{
    // A default Effect asks for nothing, so a helper sets just the fields that matter to it.
    Effect effect;
    change(effect);
    return effect;
}

const Effect openAndFocus = effectWhere([](Effect &e) { e.openTab = e.focusAddress = true; });
const Effect focusOnly = effectWhere([](Effect &e) { e.focusAddress = true; });
const Effect reopenOnly = effectWhere([](Effect &e) { e.reopen = true; });
// A function rather than a constant, as the ids differ from test to test.
Effect closing(const QUuid &tab)
{
    return effectWhere([&](Effect &e) { e.close = tab; });
}
Effect selecting(const QUuid &tab)
{
    return effectWhere([&](Effect &e) { e.select = tab; });
}
Effect onPage(Effect::Page page)
{
    return effectWhere([&](Effect &e) { e.page = page; });
}

const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

struct KeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // No value means the press is not a tab shortcut.
    std::optional<TabShortcut> expected;
};

TEST(TabShortcutsTest, TakesOnlyTheSectionsKeys)
{
    // With Shift held, a layout may report the bracket keys as braces, so both spellings lead to
    // the same shortcut. Apart from the two ignored modifiers the set must match exactly:
    // Ctrl+Shift+W is not Ctrl+W.
    const KeyCase cases[] = {
        {"Ctrl+T", Qt::Key_T, ctrl, TabShortcut::newTab},
        {"Ctrl+W", Qt::Key_W, ctrl, TabShortcut::closeTab},
        {"Ctrl+L", Qt::Key_L, ctrl, TabShortcut::focusAddress},
        {"Ctrl+R", Qt::Key_R, ctrl, TabShortcut::reloadOrStop},
        {"Ctrl+Shift+T", Qt::Key_T, ctrlShift, TabShortcut::reopenClosedTab},
        {"Ctrl+Shift+[", Qt::Key_BracketLeft, ctrlShift, TabShortcut::previousTab},
        {"Ctrl+Shift+{", Qt::Key_BraceLeft, ctrlShift, TabShortcut::previousTab},
        {"Ctrl+Shift+]", Qt::Key_BracketRight, ctrlShift, TabShortcut::nextTab},
        {"Ctrl+Shift+}", Qt::Key_BraceRight, ctrlShift, TabShortcut::nextTab},
        // Keypad and group switch do not count.
        {"Ctrl+T on the keypad", Qt::Key_T, ctrl | Qt::KeypadModifier, TabShortcut::newTab},
        {"Ctrl+T with AltGr", Qt::Key_T, ctrl | Qt::GroupSwitchModifier, TabShortcut::newTab},
        // Everything else goes on to the rest of the application.
        {"T", Qt::Key_T, Qt::NoModifier, std::nullopt},
        {"Shift+T", Qt::Key_T, Qt::ShiftModifier, std::nullopt},
        {"Ctrl+Alt+T", Qt::Key_T, ctrl | Qt::AltModifier, std::nullopt},
        {"Ctrl+Meta+W", Qt::Key_W, ctrl | Qt::MetaModifier, std::nullopt},
        {"Ctrl+Shift+W", Qt::Key_W, ctrlShift, std::nullopt},
        {"Ctrl+Shift+R", Qt::Key_R, ctrlShift, std::nullopt},
        {"Ctrl+[", Qt::Key_BracketLeft, ctrl, std::nullopt},
        {"Ctrl+Shift+L", Qt::Key_L, ctrlShift, std::nullopt},
        {"Ctrl+K", Qt::Key_K, ctrl, std::nullopt},
        {"Ctrl+1", Qt::Key_1, ctrl, std::nullopt},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(TabShortcuts::shortcut(c.key, c.modifiers), c.expected) << c.name;
}

class TabShortcutsEffectTest : public ::testing::Test
{
protected:
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    // Stands for an active tab that is not in the list of web tabs.
    const QUuid overview = QUuid::createUuid();
};

TEST_F(TabShortcutsEffectTest, WebTabsCycleWithWrapAround)
{
    // Arguments are the web tabs in order, the active tab and the step. From a in {a, b, c} a step
    // of -1 leads to index -1, which must wrap to 2, that is c; the C++ remainder -1 % 3 alone is
    // still -1.
    EXPECT_EQ(TabShortcuts::cycled({a, b}, a, 1), b);
    EXPECT_EQ(TabShortcuts::cycled({a, b}, b, 1), a);
    EXPECT_EQ(TabShortcuts::cycled({a, b}, a, -1), b);
    EXPECT_EQ(TabShortcuts::cycled({a, b, c}, a, -1), c);
    EXPECT_EQ(TabShortcuts::cycled({a, b, c}, c, 1), a);
    EXPECT_EQ(TabShortcuts::cycled({a, b, c}, b, -1), a);
    EXPECT_EQ(TabShortcuts::cycled({a}, a, 1), a);
    EXPECT_EQ(TabShortcuts::cycled({a}, a, -1), a);
    // The active tab is not a web tab, or there is none.
    EXPECT_EQ(TabShortcuts::cycled({a, b}, overview, 1), std::nullopt);
    // An empty list has no length to wrap by.
    EXPECT_EQ(TabShortcuts::cycled({}, overview, -1), std::nullopt);
}

TEST_F(TabShortcutsEffectTest, OnAWebTab)
{
    // The last flag tells whether the page is loading; it decides between reload here and stop
    // below.
    const TabShortcuts::State state{{a, b}, a, true, false};
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::newTab, state), openAndFocus);
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::closeTab, state), closing(a));
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::focusAddress, state), focusOnly);
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::reloadOrStop, state), onPage(Effect::Page::reload));
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::reopenClosedTab, state), reopenOnly);
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::previousTab, state), selecting(b));
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::nextTab, state), selecting(b));

    // Here b is the last tab, so the next one wraps round to a.
    const TabShortcuts::State loading{{a, b}, b, true, true};
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::reloadOrStop, loading), onPage(Effect::Page::stop));
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::closeTab, loading), closing(b));
    EXPECT_EQ(TabShortcuts::effect(TabShortcut::nextTab, loading), selecting(a));
}

TEST_F(TabShortcutsEffectTest, WithoutAWebTabTheKeysAreTakenAndDoNothing)
{
    // Web tabs may exist without one being active, or there may be none at all; the outcome is the
    // same.
    for (const TabShortcuts::State &state :
         {TabShortcuts::State{{a, b}, overview, false, false}, TabShortcuts::State{{}, overview, false, false}}) {
        EXPECT_EQ(TabShortcuts::effect(TabShortcut::closeTab, state), Effect{});
        EXPECT_EQ(TabShortcuts::effect(TabShortcut::reloadOrStop, state), Effect{});
        EXPECT_EQ(TabShortcuts::effect(TabShortcut::previousTab, state), Effect{});
        EXPECT_EQ(TabShortcuts::effect(TabShortcut::nextTab, state), Effect{});
        // Ctrl+L opens a browser tab first, so there is an address field to focus.
        EXPECT_EQ(TabShortcuts::effect(TabShortcut::focusAddress, state), openAndFocus);
    }
}

} // namespace
