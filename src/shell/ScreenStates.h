#pragma once

#include "shell/ShellSection.h"

#include <any>
#include <map>
#include <memory>

namespace kivo {

// What the merchant typed or chose on each section's screen (a search, a filter, a draft,
// an open sheet). It is kept here rather than in the screen's widgets, so the window can
// be let go in the tray and built again as it was left. Main thread only.
class ScreenStates
{
public:
    // The section's state of that type, made empty at the first ask.
    template<typename State>
    std::shared_ptr<State> of(ShellSection section)
    {
        std::any &held = m_states[section];
        if (auto *state = std::any_cast<std::shared_ptr<State>>(&held))
            return *state;
        auto state = std::make_shared<State>();
        held = state;
        return state;
    }

    // Leaving a section forgets its state, as leaving drops the screen; a screen that
    // still holds the old one after that writes to a copy no one reads.
    void forget(ShellSection section) { m_states.erase(section); }

    // Forgets every section's state; true when there was one.
    bool forgetAll()
    {
        const bool held = !m_states.empty();
        m_states.clear();
        return held;
    }

private:
    std::map<ShellSection, std::any> m_states;
};

} // namespace kivo
