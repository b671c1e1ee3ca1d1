/*
 * Gives the popover a frameless, translucent window that takes its size from its content and
 * paints its own rounded background. Escape, a lost activation and a new size leave it as signals
 * only: the panel neither hides nor moves itself, so its owner decides what follows.
 */
#include "menubar/ui/MenuBarPanel.h"

#include "kit/ui/Kivo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

bool MenuBarPanel::isPassive(const QObject *window)
{
    // Null, or a window that was never marked, counts as not passive, since an unset property
    // reads as false.
    return window && window->property(passiveWindowProperty).toBool();
}

MenuBarPanel::MenuBarPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"menuBarPanel"_s);
    setProperty(passiveWindowProperty, true);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel is held at the layout's size hint, so content that grows or shrinks resizes it and
    // ends in `resized`.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The window handle exists from here on, so watchers can ask it too.
    winId();
    if (QWindow *window = windowHandle())
        window->setProperty(passiveWindowProperty, true);
}

void MenuBarPanel::setContent(QWidget *content)
{
    content->setParent(this);
    layout()->addWidget(content);
}

bool MenuBarPanel::event(QEvent *event)
{
    // A menu popped up from the panel does not take it away.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !QApplication::activePopupWidget())
        Q_EMIT focusLost();
    return QWidget::event(event);
}

void MenuBarPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Q_EMIT cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuBarPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter.setBrush(Kivo::canvas);
    // Half a pixel in on each side keeps the 1-pixel edge whole: a panel 300 wide draws its
    // outline from 0.5 to 299.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void MenuBarPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

} // namespace kivo
