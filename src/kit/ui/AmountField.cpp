/*
 * Sets up a line edit with the strong field surface and body-size digits of equal width, and
 * forwards returnPressed as submitted().
 */
#include "kit/ui/AmountField.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

namespace kivo {

AmountField::AmountField(const QString &accessibleLabel, QWidget *parent) : QLineEdit(parent)
{
    Theme::setSurface(this, Theme::Surface::strongField);
    setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::body()));
    setAccessibleName(accessibleLabel);
    connect(this, &QLineEdit::returnPressed, this, &AmountField::submitted);
}

} // namespace kivo
