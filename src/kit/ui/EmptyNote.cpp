/*
 * Stacks a title, a message and a button, and hides the parts that have no text to show. The
 * optional values decide visibility: the setters can be called at any time, and the layout closes
 * up around a hidden part.
 */
#include "kit/ui/EmptyNote.h"

#include "kit/ui/ControlText.h"
#include "kit/ui/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

// The button is created inside m_buttonSpace, so that member must stay declared before m_button.
EmptyNote::EmptyNote(const QString &title, const std::optional<QString> &message, QWidget *parent)
    : QWidget(parent)
    , m_title(Theme::label(title, FontToken::body, ColorToken::textPrimary, this))
    , m_message(Theme::label({}, FontToken::caption, ColorToken::textSecondary, this))
    , m_buttonSpace(new QWidget(this))
    , m_button(new QPushButton(m_buttonSpace))
{
    m_message->setWordWrap(true);

    auto *buttonRow = new QVBoxLayout(m_buttonSpace);
    buttonRow->setContentsMargins(0, 4, 0, 0);
    buttonRow->addWidget(m_button, 0, Qt::AlignLeft);
    Theme::setButtonStyle(m_button, ButtonStyle::quiet);
    connect(m_button, &QPushButton::clicked, this, &EmptyNote::actionTriggered);
    m_buttonSpace->setVisible(false);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 8, 0, 8);
    stack->setSpacing(4);
    stack->addWidget(m_title);
    stack->addWidget(m_message);
    stack->addWidget(m_buttonSpace);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setMessage(message);
}

void EmptyNote::setTitle(const QString &title)
{
    m_title->setText(title);
}

void EmptyNote::setMessage(const std::optional<QString> &message)
{
    m_message->setText(message.value_or(QString()));
    // An empty string still counts as a message and keeps the label shown; only nullopt hides it.
    m_message->setVisible(message.has_value());
}

void EmptyNote::setActionTitle(const std::optional<QString> &title)
{
    m_button->setText(controlText(title.value_or(QString())));
    // Hiding the wrapper instead of the button removes its 4-point top margin as well.
    m_buttonSpace->setVisible(title.has_value());
}

} // namespace kivo
