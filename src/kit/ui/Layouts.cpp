#include "kit/ui/Layouts.h"

#include <QLayout>
#include <QWidget>

namespace kivo {

void retire(QWidget *widget)
{
    if (!widget)
        return;
    // Left where it is until then: taken out of its parent, every widget in it would be
    // styled again on the way out, which costs a long list as much as building it.
    widget->hide();
    widget->deleteLater();
}

QWidget *offScreenPart(QLayout *layout)
{
    auto *part = new QWidget(layout->parentWidget());
    part->hide();
    return part;
}

void swapIn(QLayout *layout, QWidget *&current, QWidget *next)
{
    if (current && layout->indexOf(current) >= 0)
        delete layout->replaceWidget(current, next);
    else
        layout->addWidget(next);
    QWidget *old = current;
    current = next;
    // Shown before the old one goes, so the layout is never left without either.
    current->show();
    retire(old);
}

void clearLayout(QLayout *layout, int keepLast)
{
    while (layout->count() > keepLast) {
        QLayoutItem *item = layout->takeAt(0);
        retire(item->widget());
        delete item;
    }
}

} // namespace kivo
