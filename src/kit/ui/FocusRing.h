#pragma once

class QObject;
class QPainter;
class QStyleOption;
class QWidget;

namespace kivo {

// Fusion's faint ring is lost on the dark surfaces: a solid one, clear of the label,
// along the control's own outline (the style's, or the overlay's for any other control).
// Draws only after a focus change by the keyboard.
void drawFocusRing(const QStyleOption *option, QPainter *painter, const QWidget *widget);

// From now until `owner` goes, puts the ring over whichever control takes the focus and
// draws none of its own (buttons and boxes draw theirs through the style).
void followFocusWithRings(QObject *owner);

} // namespace kivo
