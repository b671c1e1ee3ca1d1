/*
 * Shows a caption in the theme's secondary text colour and as plain text, so markup in a title
 * appears as typed.
 */
#include "kit/ui/SectionLabel.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

namespace kivo {

SectionLabel::SectionLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(Kivo::Fonts::caption());
    Theme::setTextColor(this, ColorToken::textSecondary);
}

} // namespace kivo
