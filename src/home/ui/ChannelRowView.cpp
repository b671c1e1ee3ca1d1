/*
 * Lays out a channel's name at the left and its two figures at the right, with a stretch between
 * them taking up the spare width. setChannel swaps the three texts and leaves fonts and layout as
 * built.
 */
#include "home/ui/ChannelRowView.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kivo {

ChannelRowView::ChannelRowView(const HomeSnapshot::Channel &channel, QWidget *parent)
    : RuledRow(true, parent)
    , m_name(Theme::label(channel.name, FontToken::body, ColorToken::textPrimary))
    , m_primary(Theme::label(channel.primary, FontToken::body, ColorToken::textPrimary))
    , m_secondary(Theme::label(channel.secondary, FontToken::caption, ColorToken::textSecondary))
{
    m_primary->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::body()));
    // With the last column at one width, the primary figures of stacked rows end at the same place
    // however long the secondary texts are.
    m_secondary->setFixedWidth(150);
    m_secondary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    line->addWidget(m_name);
    line->addStretch(1);
    line->addWidget(m_primary);
    line->addWidget(m_secondary);
}

void ChannelRowView::setChannel(const HomeSnapshot::Channel &channel)
{
    m_name->setText(channel.name);
    m_primary->setText(channel.primary);
    m_secondary->setText(channel.secondary);
}

} // namespace kivo
