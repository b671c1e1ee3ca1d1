/*
 * Sizes a button from the layout placed on it and paints only its checked state, leaving text and
 * symbols to the widgets inside.
 */
#include "shell/ui/SelectableRow.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Spoken.h"

#include <QLayout>
#include <QPainter>

namespace kivo {

SelectableRow::SelectableRow(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    Spoken::setSelectable(this, QAccessible::ListItem);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SelectableRow::sizeHint() const
{
    // The row needs a layout before its size is asked for, since layout() is null until one is
    // set.
    return layout()->sizeHint();
}

QSize SelectableRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void SelectableRow::paintEvent(QPaintEvent *)
{
    // An unchecked row paints nothing, so the parent's background shows through.
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Kivo::selection);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace kivo
