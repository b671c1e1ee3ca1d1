/*
 * Lays out a title that takes the width left beside an optional trailing widget. A new title and a
 * resize of the header both lead to the check that sets or empties the title's tooltip.
 */
#include "kit/ui/ScreenHeader.h"

#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>

namespace kivo {

ScreenHeader::ScreenHeader(const QString &title, QWidget *trailing, QWidget *parent)
    : QFrame(parent), m_title(new FitLabel(title, this)), m_row(new QHBoxLayout(this))
{
    m_title->setFont(Kivo::Fonts::title());
    Theme::setTextColor(m_title, ColorToken::textPrimary);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::setSurface(this, Theme::Surface::headerBar);
    setFixedHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row->setContentsMargins(24, 0, 24, 0);
    m_row->setSpacing(12);
    m_row->addWidget(m_title, 1);
    setTrailing(trailing);
}

void ScreenHeader::setTitle(const QString &title)
{
    m_title->setText(title);
    showWholeTitleWhenCut();
}

void ScreenHeader::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    showWholeTitleWhenCut();
}

void ScreenHeader::showWholeTitleWhenCut()
{
    // The shown lines joined by spaces equal the full text only when nothing was left out, so any
    // difference means the title is cut.
    const bool cut = m_title->shownLines().join(u' ') != m_title->text();
    Theme::setPlainToolTip(m_title, cut ? m_title->text() : QString());
}

QString ScreenHeader::title() const
{
    return m_title->text();
}

void ScreenHeader::setTrailing(QWidget *trailing)
{
    // Setting the same widget again must stop here: the delete below would destroy it just before
    // it is added to the row.
    if (trailing == m_trailing)
        return;
    delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        m_row->addWidget(trailing, 0, Qt::AlignVCenter);
}

} // namespace kivo
