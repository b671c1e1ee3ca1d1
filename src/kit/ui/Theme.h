#pragma once

#include "kit/ButtonLook.h"
#include "kit/DesignToken.h"

#include <QPalette>
#include <QString>

#include <optional>

class QAbstractButton;
class QApplication;
class QLabel;
class QWidget;

namespace kivo {

// The whole application in the dark scheme: the Fusion style, a palette and one style
// sheet, all written from the design tokens, and the body font as the default.
void applyTheme(QApplication &app);
QPalette themePalette();
QString themeStyleSheet();

// How widgets join the theme: they carry the name of a token or look as a property and
// the style sheet draws it, so no colour is written into a widget.
namespace Theme {

// The fills and outlines the style sheet knows.
enum class Surface {
    canvas,      // the base background
    sidebar,     // side lists
    box,         // surface1, 12-point corners: boxes, cards
    tile,        // surface1, 8-point corners: tiles, banners, failure lines
    field,       // canvas, 6-point corners, hairline edge: the search field
    strongField, // canvas, 6-point corners, strong edge: the amount field
    headerBar,   // a hairline along the bottom edge
    rangeFrame,  // hairline edge around touching segments, 6-point corners
    chipRow,     // canvas with hairline edge behind separate chips, 6-point corners
    outline,     // strong 1-point edge with 8-point corners, no fill
};

// The text colour of a label (or the foreground of a self-painting widget, which reads
// its palette's window text). Takes effect at once, also on a shown widget.
void setTextColor(QWidget *widget, ColorToken color);
void setSurface(QWidget *widget, Surface surface);

// Gives the labels in and under `root` that have no font or text colour of their own
// this font and colour. Style sheets stop fonts and colours from flowing down to
// children, so a container's defaults are handed to its labels once, here.
void setTextDefaults(QWidget *root, FontToken font, ColorToken color);

// A button in one of the kit's styles: its font, look, width behaviour and, for the
// inline styles, 45 % opacity while disabled.
void setButtonStyle(QAbstractButton *button, ButtonStyle style);
// The kit style given to the button, if any.
std::optional<ButtonStyle> buttonStyle(const QAbstractButton *button);
// A button with no fill, border or padding of its own.
void setPlainButton(QAbstractButton *button);
// A checkable button that looks like an on/off switch rather than a box with a tick.
void setSwitchLook(QAbstractButton *toggle);

// A plain-text label in a font and colour of the tokens; text from the service is
// never read as markup.
QLabel *label(const QString &text, FontToken font, ColorToken color, QWidget *parent = nullptr);
// The same, wrapping at word boundaries.
QLabel *wrappedLabel(const QString &text, FontToken font, ColorToken color, QWidget *parent = nullptr);

// A tooltip of text that may come from the service, shown as written.
void setPlainToolTip(QWidget *widget, const QString &text);

// Shows or hides a kit view that hides itself when it has nothing to show, without ever
// opening it as a window of its own while it has no parent yet.
void setPresent(QWidget *widget, bool present);

// Leaves the widget out of what screen readers announce (decoration only), or, with
// false, lets them announce it again.
void hideFromAccessibility(QWidget *widget, bool hidden = true);

// Marks a label whose screen asks for a line limit: ending in an ellipsis there is
// intended, not a cut, as long as screen readers still read the whole text.
void setElidesOnPurpose(QWidget *label);

} // namespace Theme

} // namespace kivo
