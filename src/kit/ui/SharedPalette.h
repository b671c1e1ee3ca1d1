#pragma once

#include <QPalette>

namespace kivo {

// A palette of these colours that shares its identity with every equal one asked for
// before. Qt's styles cache what they draw under the palette's identity, and a widget
// made anew resolves an identity of its own, equal colours or not: drawn with the shared
// one, a control made again finds its pictures instead of adding new ones to the cache.
// Main thread only.
QPalette sharedPalette(const QPalette &palette);

} // namespace kivo
