/*
 * Stacks a head row over a body in one framed box. Each has one replaceable place, the aside in
 * the head and the content in the body, and both may stay empty.
 */
#include "kit/ui/SectionBox.h"

#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

SectionBox::SectionBox(const QString &title, bool padded, QWidget *parent)
    : QFrame(parent)
    , m_title(Theme::label(title, FontToken::bodyMedium, ColorToken::textPrimary, this))
    , m_head(new QHBoxLayout)
    , m_body(new QVBoxLayout)
{
    Theme::setSurface(this, Theme::Surface::box);
    m_head->setContentsMargins(16, 12, 16, padded ? 12 : 8);
    m_head->setSpacing(0);
    m_head->addWidget(m_title);
    // The spacer pushes an aside, added after it, to the right end and keeps at least 8 between it
    // and the title.
    m_head->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // With no top margin here, the head's bottom margin of 12 or 8 is the whole gap above the
    // content.
    m_body->setContentsMargins(padded ? 16 : 0, 0, padded ? 16 : 0, padded ? 16 : 0);
    m_body->setSpacing(0);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addLayout(m_head);
    stack->addLayout(m_body);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SectionBox::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString SectionBox::title() const
{
    return m_title->text();
}

void SectionBox::setContent(QWidget *content)
{
    // Without this return, setting the current content again would delete it and then add the
    // deleted widget.
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_body->addWidget(content);
}

void SectionBox::setAside(QWidget *aside)
{
    if (aside == m_aside)
        return;
    delete m_aside;
    m_aside = aside;
    // A null aside just removes the old one.
    if (!aside)
        return;
    Theme::setTextDefaults(aside, FontToken::caption, ColorToken::textSecondary);
    m_head->addWidget(aside, 0, Qt::AlignVCenter);
}

} // namespace kivo
