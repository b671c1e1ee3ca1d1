/*
 * Stacks one figure's caption, value and detail line on a tile surface. The constructor sets what
 * stays the same from figure to figure, such as fonts and the value's colour, then calls setTile
 * for the rest. setTile overwrites texts, detail colour and tooltip together, so the same widgets
 * can show another figure later.
 */
#include "home/ui/MetricTile.h"

#include "kit/ViewKit.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

MetricTile::MetricTile(const HomeSnapshot::Tile &tile, QWidget *parent)
    : QFrame(parent)
    , m_label(Theme::label({}, FontToken::caption, ColorToken::textSecondary, this))
    , m_value(new FitLabel(this))
    , m_detail(new FitLabel(this))
{
    Theme::setSurface(this, Theme::Surface::tile);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 10, 12, 10);
    stack->setSpacing(4);
    stack->addWidget(m_label);
    stack->addWidget(m_value);
    stack->addWidget(m_detail);

    m_value->setFont(Kivo::Fonts::tileValue());
    m_value->setMinimumScale(0.7);
    Theme::setTextColor(m_value, ColorToken::textPrimary);
    m_detail->setFont(Kivo::Fonts::captionDigits());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    setTile(tile);
}

void MetricTile::setTile(const HomeSnapshot::Tile &tile)
{
    m_label->setText(tile.label);
    m_value->setText(tile.value);
    m_detail->setText(ViewKit::tileDetail(tile.detail));
    Theme::setTextColor(m_detail, ViewKit::toneColor(tile.tone));
    // Written even when there is no help, so a tile given a new figure does not keep the old
    // tooltip.
    Theme::setPlainToolTip(this, tile.help.value_or(QString()));
}

} // namespace kivo
