#pragma once

#include <QString>

namespace kivo {

// The question being typed in the Ask section, kept by the shell while the window is
// away in the tray; leaving the section starts the next visit with an empty one.
struct AskDraft
{
    QString text;

    bool operator==(const AskDraft &) const = default;
};

} // namespace kivo
