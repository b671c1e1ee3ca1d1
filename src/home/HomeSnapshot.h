#pragma once

#include "kit/Tone.h"

#include <QString>

#include <optional>

namespace kivo {

// The Home screen's display model. Only the figure tile exists so far.
struct HomeSnapshot
{
    // One figure tile of the Home and Sales screens, identified by its label.
    struct Tile
    {
        QString label;
        QString value;
        std::optional<QString> detail;
        Tone tone = Tone::neutral;
        std::optional<QString> help;

        QString id() const { return label; }
        bool operator==(const Tile &) const = default;
    };
};

} // namespace kivo
