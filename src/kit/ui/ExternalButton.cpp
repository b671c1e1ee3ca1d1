#include "kit/ui/ExternalButton.h"

#include <QHBoxLayout>

namespace kivo {

ExternalButton::ExternalButton(const QString &title, bool accent, QWidget *parent) : RowButton(parent)
{
    setButtonStyle(inlineButtonStyle(accent));
    row()->setSpacing(5);
    addText(title);
    addSymbol(QStringLiteral("arrow.up.right"), 9, SymbolWeight::semibold);
    setAccessibleName(title);
}

} // namespace kivo
