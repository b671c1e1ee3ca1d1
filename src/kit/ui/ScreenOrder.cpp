/*
 * Lists the widgets Tab can stop at by walking a window's layouts and children, then chains them
 * with setTabOrder. An application-wide event filter does this on each Tab or Shift+Tab press,
 * just before the focused widget gets the key. collect and collectLayout call each other down the
 * tree and share the list being built and the set of widgets already visited.
 */
#include "kit/ui/ScreenOrder.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace kivo {

namespace {

void collect(QWidget *widget, QList<QWidget *> &stops, QSet<QWidget *> &seen);

// A grid's items in rows, each from its start; any other layout's in its own order.
QList<QLayoutItem *> itemsInOrder(QLayout *layout)
{
    QList<QLayoutItem *> items;
    for (int i = 0; i < layout->count(); ++i)
        items << layout->itemAt(i);
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        const auto cell = [grid](QLayoutItem *item) {
            int row = 0;
            int column = 0;
            int rows = 0;
            int columns = 0;
            grid->getItemPosition(grid->indexOf(item), &row, &column, &rows, &columns);
            // Pairs compare by row first and then by column, so (0, 2) comes before (1, 0).
            return std::pair{row, column};
        };
        // The stable sort keeps items that start in the same cell in the order they were added.
        std::stable_sort(items.begin(), items.end(),
                         [&cell](QLayoutItem *a, QLayoutItem *b) { return cell(a) < cell(b); });
    }
    return items;
}

void collectLayout(QLayout *layout, QList<QWidget *> &stops, QSet<QWidget *> &seen)
{
    for (QLayoutItem *item : itemsInOrder(layout)) {
        if (QWidget *widget = item->widget()) {
            if (!widget->isWindow())
                collect(widget, stops, seen);
        } else if (QLayout *inner = item->layout()) {
            collectLayout(inner, stops, seen);
        }
    }
}

// Adds a widget before anything inside it. The child loop meets the widgets of the layout a second
// time, and the seen set keeps them from being listed twice.
void collect(QWidget *widget, QList<QWidget *> &stops, QSet<QWidget *> &seen)
{
    if (seen.contains(widget))
        return;
    seen.insert(widget);
    // A widget with a focus proxy hands its focus on, so it is no stop itself.
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        stops << widget;
    if (QLayout *layout = widget->layout())
        collectLayout(layout, stops, seen);
    // What no layout holds (a scroll area's page, a widget placed by hand) follows, in
    // the order it was made.
    for (QObject *child : widget->children()) {
        auto *inner = qobject_cast<QWidget *>(child);
        if (inner && !inner->isWindow())
            collect(inner, stops, seen);
    }
}

} // namespace

ScreenOrder::ScreenOrder(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

QList<QWidget *> ScreenOrder::stops(QWidget *window)
{
    QList<QWidget *> stops;
    QSet<QWidget *> seen;
    collect(window, stops, seen);
    return stops;
}

void ScreenOrder::apply(QWidget *window)
{
    const QList<QWidget *> ordered = stops(window);
    // Stops A, B and C are chained as A to B, then B to C; a window with fewer than two is left as
    // it is.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

bool ScreenOrder::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter also sees the press on its way through other objects, such as the
    // window or a parent it is passed up to. The comparison picks the focused widget, which also
    // makes the cast to QWidget below valid.
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    // Shift is left out of the mask, since Shift+Tab arrives with it.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    apply(static_cast<QWidget *>(watched)->window());
    // The press goes on to the widget, so the focus moves along the chain just made.
    return false;
}

} // namespace kivo
