#pragma once

#include <QAccessible>

class QAbstractButton;
class QWidget;

namespace kivo::Spoken {

// A checkable button whose checked state means "chosen" (a picker's segment, a list's
// row) reaches screen readers as `role` (a page tab, a radio button or a list item) in
// the selected state, never as a check box that is checked.
void setSelectable(QAbstractButton *button, QAccessible::Role role);

// A container of such buttons reaches screen readers as `role` (a page tab list, a list).
void setRole(QWidget *container, QAccessible::Role role);

// Tells screen readers that `row` is now the current one of a list whose keyboard focus
// stays elsewhere (in a search field above it), as a list view does for its items.
void announceCurrent(QWidget *row);

// Makes the kit's buttons speak their own label's texts when given no name.
void installButtonNames();

} // namespace kivo::Spoken
