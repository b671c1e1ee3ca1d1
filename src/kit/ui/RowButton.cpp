/*
 * Makes a button out of a horizontal layout of labels and symbols. The layout gives the button its
 * size, the pieces let the mouse through to it, and the button itself paints only what the style
 * draws behind them. A piece without a colour gets its default when it is added, so setButtonStyle
 * has to come before the pieces that should take the style's text colour.
 */
#include "kit/ui/RowButton.h"

#include "kit/ui/Spoken.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

namespace kivo {

RowButton::RowButton(QWidget *parent) : QAbstractButton(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::setPlainButton(this);
    Spoken::installButtonNames();
}

void RowButton::setButtonStyle(ButtonStyle style)
{
    m_style = style;
    Theme::setButtonStyle(this, style);
    const ButtonLook look = ButtonLooks::of(style);
    // The stroke takes its point outside the padding, as the style sheet's border does.
    const int edge = look.border == ButtonLook::Border::none ? 0 : 1;
    // With a border, a horizontal padding of 10 becomes a margin of 11 on each side; without one
    // it stays 10.
    m_row->setContentsMargins(look.paddingX + edge, look.paddingY + edge, look.paddingX + edge, look.paddingY + edge);
    m_row->setAlignment(look.stretches ? Qt::AlignCenter : Qt::Alignment());
}

ColorToken RowButton::defaultColor() const
{
    return m_style ? ButtonLooks::of(*m_style).text : ColorToken::textSecondary;
}

QLabel *RowButton::addText(const QString &text, std::optional<ColorToken> color)
{
    auto *label = new QLabel(this);
    // Keeps a text that contains markup characters from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Theme::setTextColor(label, color.value_or(defaultColor()));
    m_row->addWidget(label, 0, Qt::AlignVCenter);
    return label;
}

SymbolView *RowButton::addSymbol(const QString &name, int pointSize, SymbolWeight weight,
                                 std::optional<ColorToken> color)
{
    auto *symbol = new SymbolView(name, pointSize, weight, this);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    Theme::setTextColor(symbol, color.value_or(defaultColor()));
    m_row->addWidget(symbol, 0, Qt::AlignVCenter);
    return symbol;
}

QSize RowButton::sizeHint() const
{
    // Under the fixed size policy this hint is the size a layout gives the button, so it follows
    // the pieces and margins.
    return m_row->sizeHint();
}

QSize RowButton::minimumSizeHint() const
{
    return m_row->minimumSize();
}

void RowButton::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    // initFrom does not cover the pressed state, so it is added here for the style to draw.
    if (isDown())
        option.state |= QStyle::State_Sunken;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace kivo
