/*
 * Fills the row of a RowButton with the title and then the arrow, and uses the title alone as the
 * accessible name.
 */
#include "kit/ui/ArrowLink.h"

#include "kit/ui/Kivo.h"

#include <QHBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ArrowLink::ArrowLink(const QString &title, QWidget *parent) : RowButton(parent)
{
    setFont(Kivo::Fonts::caption());
    row()->setSpacing(4);
    addText(title, ColorToken::textSecondary);
    addSymbol(u"arrow.right"_s, 9, SymbolWeight::medium, ColorToken::textSecondary);
    setAccessibleName(title);
}

} // namespace kivo
