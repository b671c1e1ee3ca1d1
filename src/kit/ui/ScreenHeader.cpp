#include "kit/ui/ScreenHeader.h"

#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kivo {

ScreenHeader::ScreenHeader(const QString &title, QWidget *trailing, QWidget *parent)
    : QFrame(parent)
    , m_title(Theme::label(title, FontToken::title, ColorToken::textPrimary, this))
    , m_row(new QHBoxLayout(this))
{
    Theme::setSurface(this, Theme::Surface::headerBar);
    setFixedHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row->setContentsMargins(24, 0, 24, 0);
    m_row->setSpacing(12);
    m_row->addWidget(m_title);
    m_row->addStretch(1);
    setTrailing(trailing);
}

void ScreenHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString ScreenHeader::title() const
{
    return m_title->text();
}

void ScreenHeader::setTrailing(QWidget *trailing)
{
    if (trailing == m_trailing)
        return;
    delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        m_row->addWidget(trailing, 0, Qt::AlignVCenter);
}

} // namespace kivo
