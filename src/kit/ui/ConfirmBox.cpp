/*
 * Pairs a checkbox without text with a separate label that can wrap. The box holds the only
 * checked state: the accessors go straight to it, and its toggled signal is passed on.
 */
#include "kit/ui/ConfirmBox.h"

#include "kit/ui/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace kivo {

ConfirmBox::ConfirmBox(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_box(new QCheckBox(this))
    , m_label(Theme::label(label, FontToken::caption, ColorToken::textPrimary, this))
{
    m_label->setWordWrap(true);
    m_label->installEventFilter(this);
    // The box has no text to be read out, so it carries the label's; setLabel() updates both
    // together.
    m_box->setAccessibleName(label);
    connect(m_box, &QCheckBox::toggled, this, &ConfirmBox::toggled);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
}

bool ConfirmBox::isChecked() const
{
    return m_box->isChecked();
}

void ConfirmBox::setChecked(bool on)
{
    // A change made here emits toggled() too, just as a click does.
    m_box->setChecked(on);
}

void ConfirmBox::setLabel(const QString &label)
{
    m_label->setText(label);
    m_box->setAccessibleName(label);
}

bool ConfirmBox::eventFilter(QObject *watched, QEvent *event)
{
    // The label is part of the checkbox's click target, as a checkbox's own text is.
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_box->isEnabled()) {
        // click() flips the box and sends its usual signals; returning true ends the event here.
        m_box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kivo
