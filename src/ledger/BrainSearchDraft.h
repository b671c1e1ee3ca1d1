#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The text in the Brain decision log's search field, submitted or not, kept by the shell
// while the window is away in the tray; leaving the section forgets it.
struct BrainSearchDraft
{
    std::optional<QString> text;

    bool operator==(const BrainSearchDraft &) const = default;
};

} // namespace kivo
