/*
 * Stacks caption, title and sentence in an inner block whose width is capped, inside an outer row
 * that fills the screen's width. The constructor creates the labels empty and ends in setContent,
 * which also serves later updates.
 */
#include "kit/ui/LeadBlock.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

LeadBlock::LeadBlock(const QString &label, const QString &title, const std::optional<QString> &sentence, bool numeric,
                     QWidget *parent)
    : QWidget(parent)
    , m_block(new QWidget(this))
    , m_label(Theme::label({}, FontToken::caption, ColorToken::textSecondary, m_block))
    , m_title(Theme::label({}, FontToken::lead, ColorToken::textPrimary, m_block))
    , m_sentence(Theme::label({}, FontToken::body, ColorToken::textSecondary, m_block))
{
    m_title->setWordWrap(true);
    m_sentence->setWordWrap(true);
    auto *stack = new QVBoxLayout(m_block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(m_label);
    stack->addWidget(m_title);
    stack->addWidget(m_sentence);
    m_block->setMaximumWidth(720);
    m_block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The block has the only stretch factor, so it grows first; past its maximum of 720 the spacer
    // takes the rest, and the block stays on the leading side.
    outer->addWidget(m_block, 1);
    outer->addStretch(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setContent(label, title, sentence, numeric);
}

void LeadBlock::setContent(const QString &label, const QString &title, const std::optional<QString> &sentence,
                           bool numeric)
{
    m_label->setText(label);
    m_title->setText(title);
    m_title->setFont(numeric ? Kivo::Fonts::hero() : Kivo::Fonts::lead());
    m_sentence->setText(sentence.value_or(QString()));
    // Visibility follows whether a sentence was given, not its length: nullopt hides the label,
    // while an empty string keeps it in the stack.
    m_sentence->setVisible(sentence.has_value());
}

} // namespace kivo
