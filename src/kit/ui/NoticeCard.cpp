/*
 * Builds the card's whole widget tree in the constructor; the setters afterwards only change the
 * symbol, the texts and whether the button shows. The button sits in a wrapper widget, and showing
 * or hiding that wrapper adds or removes the action. A click is passed on directly as
 * actionTriggered().
 */
#include "kit/ui/NoticeCard.h"

#include "kit/ui/ControlText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

NoticeCard::NoticeCard(const QString &symbol, const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_card(new QFrame(this))
    , m_symbol(new SymbolView(symbol, 18, SymbolWeight::regular, m_card))
    , m_title(Theme::label(title, FontToken::title, ColorToken::textPrimary, m_card))
    , m_message(Theme::label(message, FontToken::body, ColorToken::textSecondary, m_card))
    , m_buttonSpace(new QWidget(m_card))
    , m_button(new QPushButton(m_buttonSpace))
{
    Theme::setSurface(m_card, Theme::Surface::box);
    m_card->setMaximumWidth(460);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    Theme::setTextColor(m_symbol, ColorToken::textSecondary);
    m_message->setWordWrap(true);

    // The button sits 4 further down than the stack's spacing.
    auto *buttonRow = new QVBoxLayout(m_buttonSpace);
    buttonRow->setContentsMargins(0, 4, 0, 0);
    buttonRow->addWidget(m_button, 0, Qt::AlignLeft);
    Theme::setButtonStyle(m_button, ButtonStyle::accent);
    m_button->setFixedWidth(180);
    connect(m_button, &QPushButton::clicked, this, &NoticeCard::actionTriggered);
    // Hiding the wrapper, not just the button, also takes its top margin of 4 and the stack's
    // spacing of 8 out of the layout, so a card without an action ends at the message and the
    // bottom margin.
    m_buttonSpace->setVisible(false);

    auto *stack = new QVBoxLayout(m_card);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(8);
    stack->addWidget(m_symbol, 0, Qt::AlignLeft);
    stack->addWidget(m_title);
    stack->addWidget(m_message);
    stack->addWidget(m_buttonSpace);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card takes up to 460 and the rest of the width stays empty behind it.
    outer->addWidget(m_card, 1);
    // The spacer takes what the card may not: in a width of 600 the card gets 460 and the spacer
    // 140.
    outer->addStretch(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

void NoticeCard::setSymbol(const QString &symbol)
{
    m_symbol->setName(symbol);
}

void NoticeCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

void NoticeCard::setMessage(const QString &message)
{
    m_message->setText(message);
}

void NoticeCard::setActionTitle(const std::optional<QString> &title)
{
    // No title and an empty title differ: nullopt hides the button, while an empty string still
    // leaves it shown.
    m_button->setText(controlText(title.value_or(QString())));
    m_buttonSpace->setVisible(title.has_value());
}

} // namespace kivo
