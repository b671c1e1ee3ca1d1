/*
 * Gives plain scroll areas an accessible interface whose child list is rebuilt from the live
 * widget on each request. install() registers the factory with Qt, which then calls it for objects
 * that need an interface. Counting, indexing and hit testing all go through children(), so they
 * share one order.
 */
#include "kit/ui/AccessibleScrollArea.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

namespace kivo::AccessibleScrollArea {

namespace {

class ScrollAreaAccessible : public QAccessibleWidget
{
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area) : QAccessibleWidget(area, QAccessible::Client) {}

    // The base check comes first because area() is null once the widget is gone.
    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport(); }
    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        // One list serves both the bound check and the access, so an outdated index yields null.
        const QWidgetList shown = children();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() && child->object()->isWidgetType()
                   ? int(children().indexOf(static_cast<QWidget *>(child->object())))
                   : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!area()->isVisible())
            return nullptr;
        for (QWidget *shown : children()) {
            if (QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(shown);
        }
        return nullptr;
    }

private:
    // The cast holds because factory() creates this interface for a QAbstractScrollArea only.
    QAbstractScrollArea *area() const { return static_cast<QAbstractScrollArea *>(widget()); }

    // Read anew at each call: the bars come and go with the content's size.
    QWidgetList children() const
    {
        QWidgetList shown;
        if (QWidget *viewport = area()->viewport())
            shown << viewport;
        for (const QScrollBar *bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
            // A bar is listed by its parent, the container Qt puts it in, so indexOfChild()
            // answers -1 for the bar itself.
            if (bar && bar->isVisible())
                shown << bar->parentWidget();
        }
        if (QWidget *corner = area()->cornerWidget(); corner && corner->isVisible())
            shown << corner;
        return shown;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // Returning null lets Qt go on to its other factories.
    auto *area = qobject_cast<QAbstractScrollArea *>(object);
    // Lists, text fields and document areas have interfaces of their own.
    if (!area || qobject_cast<QAbstractItemView *>(area) || qobject_cast<QTextEdit *>(area)
        || qobject_cast<QPlainTextEdit *>(area) || qobject_cast<QMdiArea *>(area))
        return nullptr;
    return new ScrollAreaAccessible(area);
}

} // namespace

void install()
{
    // The local static runs the registration at the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kivo::AccessibleScrollArea
