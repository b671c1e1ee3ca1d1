/*
 * Draws a clickable question whose words sit in a child label, not in the button's own text. The
 * constructor picks font, margins, wrapping and size policy by kind. Painting then adds only the
 * shape behind the label, and a change of the enabled state recolours the words.
 */
#include "insights/ui/AskPromptButton.h"

#include "insights/ui/AskShape.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

AskPromptButton::AskPromptButton(const QString &question, Kind kind, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind), m_question(question)
{
    setAccessibleName(question);
    setCursor(Qt::PointingHandCursor);
    const bool starter = kind == Kind::starter;
    m_label = Theme::label(question, starter ? FontToken::body : FontToken::caption, ColorToken::textPrimary, this);
    // Mouse events pass the label by and go straight to the button beneath it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setWordWrap(starter);
    auto *layout = new QVBoxLayout(this);
    if (starter)
        layout->setContentsMargins(12, 10, 12, 10);
    else
        layout->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(m_label);
    setSizePolicy(starter ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  starter ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

void AskPromptButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        Theme::setTextColor(m_label, isEnabled() ? ColorToken::textPrimary : ColorToken::textTertiary);
    QAbstractButton::changeEvent(event);
}

void AskPromptButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A radius of -1 asks for a capsule: a chip 25 high has an outline box 24 high, so its corners
    // get a radius of 12.
    if (m_kind == Kind::starter)
        paintAskShape(painter, rect(), {isDown() ? Kivo::surface2 : Kivo::surface1, Kivo::hairline, 8});
    else
        paintAskShape(painter, rect(), {std::nullopt, Kivo::hairlineStrong, -1});
}

} // namespace kivo
