/*
 * Shows one help text as a tooltip by hover, click or Tab, all reading the text stored as the
 * widget's tooltip. For Tab, focusInEvent only notes the arrival and keyReleaseEvent shows the
 * text; losing the focus cancels both.
 */
#include "kit/ui/HelpMark.h"

#include "kit/ui/Theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace kivo {

HelpMark::HelpMark(const QString &symbol, int pointSize, ColorToken color, const QString &help, const QString &label,
                   QWidget *parent)
    : RowButton(parent)
{
    addSymbol(symbol, pointSize, SymbolWeight::regular, color);
    Theme::setPlainToolTip(this, help);
    setAccessibleName(label);
    setAccessibleDescription(help);
    // A click only shows the text: it leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &HelpMark::showHelp);
}

void HelpMark::focusInEvent(QFocusEvent *event)
{
    RowButton::focusInEvent(event);
    m_tabbedIn = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void HelpMark::keyReleaseEvent(QKeyEvent *event)
{
    RowButton::keyReleaseEvent(event);
    // The flag is cleared on use, so one arrival by Tab shows the text once.
    if (m_tabbedIn && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        m_tabbedIn = false;
        showHelp();
    }
}

void HelpMark::focusOutEvent(QFocusEvent *event)
{
    RowButton::focusOutEvent(event);
    // If focus moves on before the key is released, a later release must not open this text.
    m_tabbedIn = false;
    QToolTip::hideText();
}

void HelpMark::showHelp()
{
    QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
}

} // namespace kivo
