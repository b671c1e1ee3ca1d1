#include "kit/ui/Layouts.h"

#include <QApplication>
#include <QEvent>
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
    handFocus(old, current);
    retire(old);
}

void handFocus(const QWidget *from, const QWidget *to)
{
    QWidget *focused = QApplication::focusWidget();
    if (!from || !to || !focused || focused->objectName().isEmpty() || !from->isAncestorOf(focused))
        return;
    for (QWidget *namesake : to->findChildren<QWidget *>(focused->objectName())) {
        if (namesake->isVisibleTo(to) && namesake->isEnabled() && namesake->focusPolicy() != Qt::NoFocus) {
            // A focus the keyboard brought keeps its ring.
            const bool byKeyboard = focused->window()->testAttribute(Qt::WA_KeyboardFocusChange);
            namesake->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
            return;
        }
    }
}

void clearLayout(QLayout *layout, int keepLast)
{
    while (layout->count() > keepLast) {
        QLayoutItem *item = layout->takeAt(0);
        retire(item->widget());
        delete item;
    }
}

namespace {

// Counts the layout requests delivered while it is installed.
class LayoutRequests : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace

void settleLayouts()
{
    LayoutRequests delivered;
    QCoreApplication::instance()->installEventFilter(&delivered);
    // Each round's layouts may ask their parents' in turn; the nesting is shallow.
    for (int round = 0; round < 32; ++round) {
        const int before = delivered.count;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (delivered.count == before)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&delivered);
}

} // namespace kivo
