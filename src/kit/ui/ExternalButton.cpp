/*
 * Fills the row of a RowButton with the title and then the arrow, in the style inlineButtonStyle()
 * gives for accent.
 */
#include "kit/ui/ExternalButton.h"

#include <QHBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ExternalButton::ExternalButton(const QString &title, bool accent, QWidget *parent) : RowButton(parent)
{
    setButtonStyle(inlineButtonStyle(accent));
    row()->setSpacing(5);
    addText(title);
    addSymbol(u"arrow.up.right"_s, 9, SymbolWeight::semibold);
    setAccessibleName(title);
}

} // namespace kivo
