#pragma once

class QLayout;
class QWidget;

namespace kivo {

// Takes a widget out of sight at once and deletes it once the event loop is back: a click
// in one of its rows may be what led here, and that click must finish on a live widget.
// Until then it is a hidden child of its parent still.
void retire(QWidget *widget);

// A hidden child of the layout's widget to build the next part in. Built where it will
// stand, its widgets take their style once; built elsewhere, every one of them would be
// styled again as the part moves in.
QWidget *offScreenPart(QLayout *layout);

// Puts `next` where `current` stands in `layout` (at the end when there is none yet),
// retires the old one and shows the new one. A list built off screen and swapped in whole
// is laid out once, not once per row. A named control that had the focus in the old part
// hands it to its namesake in the new one (see `handFocus`).
void swapIn(QLayout *layout, QWidget *&current, QWidget *next);

// Gives the focus, if it lies in `from`, to the control of `to` with the focused widget's
// object name. A sort or filter control that rebuilt the part it stands in keeps the
// keyboard this way; without it, hiding the old part would pass the focus on to whatever
// comes next in the chain.
void handFocus(const QWidget *from, const QWidget *to);

// Delivers every layout request waiting in the queue, and those they post in turn, now.
// A window that calls this before it draws a frame draws a change that ripples up
// through nested layouts once, not once per level.
void settleLayouts();

// Empties a layout but for its last `keepLast` items; the widgets it held are retired.
void clearLayout(QLayout *layout, int keepLast = 0);

} // namespace kivo
