#include "kit/ui/SharedPalette.h"

#include <QList>

namespace kivo {

QPalette sharedPalette(const QPalette &palette)
{
    // A theme has a few sets of colours; the bound only keeps a fault from growing this.
    constexpr qsizetype kept = 16;
    static QList<QPalette> known;
    for (const QPalette &shared : std::as_const(known)) {
        if (shared == palette) {
            QPalette result = shared;
            result.setCurrentColorGroup(palette.currentColorGroup());
            return result;
        }
    }
    if (known.size() == kept)
        known.removeFirst();
    known.append(palette);
    return palette;
}

} // namespace kivo
