#pragma once

#include "kit/ConnectionDot.h"
#include "kit/DesignToken.h"
#include "kit/Tone.h"

#include <QString>

#include <array>
#include <optional>

// The wording and look decisions of the kit's views, kept apart from the widgets so
// that they can be checked without a display.
namespace kivo::ViewKit {

// A notice card or an empty note offers its button only with both a title and an action.
bool showsAction(const std::optional<QString> &actionTitle, bool hasAction);

// A tile's detail line; a single space without one, so that the line keeps its height.
QString tileDetail(const std::optional<QString> &detail);
ColorToken toneColor(Tone tone);

// A status dot: a fill, or none with a ring on the outline.
struct DotLook
{
    std::optional<ColorToken> fill;
    std::optional<ColorToken> ring;
    bool operator==(const DotLook &) const = default;
};
DotLook dotLook(ConnectionDot state);

QString inlineFailureText(const QString &what);
QString staleBannerText(const QString &reason);

// The periods of the range picker, in order, and the text of one.
inline constexpr std::array<int, 3> rangeOptions{1, 7, 30};
QString rangeTitle(int days);

} // namespace kivo::ViewKit
