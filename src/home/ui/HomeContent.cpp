#include "home/ui/HomeContent.h"

#include "home/ui/ChangeRowView.h"
#include "home/ui/ChannelRowView.h"
#include "home/ui/GoalsCardView.h"
#include "home/ui/MetricTile.h"
#include "home/ui/SalesSpendChart.h"
#include "home/ui/StorefrontCardView.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/SectionLabel.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

HomeContent::HomeContent(QWidget *parent) : QWidget(parent), m_loaded(new QWidget)
{
    m_loadedStack = new QVBoxLayout(m_loaded);
    m_loadedStack->setContentsMargins(0, 0, 0, 0);
    m_state = new ScreenStateView(localizedText(u"Couldn't load your numbers"_s), m_loaded, this);
    connect(m_state, &ScreenStateView::retryRequested, this, &HomeContent::retryRequested);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_state);
}

void HomeContent::setState(const std::optional<HomeSnapshot> &snapshot, const ScreenStatus &status)
{
    // A reload that brings the same figures leaves the drawn page alone.
    if (snapshot && snapshot != m_shown)
        show(*snapshot);
    m_state->setStatus(status, snapshot.has_value());
}

void HomeContent::retime(const QDateTime &now)
{
    if (!m_shown || !m_shownCard)
        return;
    const auto card = m_shown->storefrontAt(now);
    if (!card || card == m_shownCard)
        return;
    m_shownCard = card;
    // Time moves no row between problems and health, so the card keeps its place.
    for (StorefrontCardView **slot : {&m_parts.storeAbove, &m_parts.storeBelow}) {
        if (!*slot)
            continue;
        auto *fresh = new StorefrontCardView(*card);
        delete m_page->layout()->replaceWidget(*slot, fresh);
        delete *slot;
        *slot = fresh;
    }
}

void HomeContent::show(const HomeSnapshot &snapshot)
{
    m_shown = snapshot;
    m_shownCard = snapshot.storefront;
    m_parts = {};
    delete m_page;
    m_page = new QWidget;
    auto *stack = new QVBoxLayout(m_page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    stack->addWidget(headline(snapshot.headline));
    if (snapshot.goals) {
        m_parts.goals = new GoalsCardView(*snapshot.goals);
        connect(m_parts.goals, &GoalsCardView::openGoalsRequested, this, &HomeContent::openGoalsRequested);
        connect(m_parts.goals, &GoalsCardView::retryRequested, this, &HomeContent::retryRequested);
        stack->addWidget(m_parts.goals);
    }
    if (snapshot.storefront && snapshot.storefront->problems > 0) {
        m_parts.storeAbove = new StorefrontCardView(*snapshot.storefront);
        stack->addWidget(m_parts.storeAbove);
    }

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    for (const auto &tile : snapshot.tiles) {
        auto *view = new MetricTile(tile);
        tiles->addWidget(view, 1);
        m_parts.tiles.append(view);
    }
    stack->addLayout(tiles);

    if (snapshot.chart && !snapshot.chart->points.isEmpty()) {
        m_parts.chart = new SalesSpendChart(snapshot.chart->points, snapshot.showsSalesLine, true, 120);
        stack->addWidget(m_parts.chart);
    }
    stack->addWidget(columns(snapshot));
    if (snapshot.storefront && snapshot.storefront->problems <= 0) {
        m_parts.storeBelow = new StorefrontCardView(*snapshot.storefront);
        stack->addWidget(m_parts.storeBelow);
    }
    m_loadedStack->addWidget(m_page);
}

QWidget *HomeContent::headline(const HomeSnapshot::Headline &headline)
{
    auto *block = new QWidget;
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    m_parts.headlineLabel = Theme::label(headline.label, FontToken::caption, ColorToken::textSecondary);
    Theme::setPlainToolTip(m_parts.headlineLabel, headline.help);
    stack->addWidget(m_parts.headlineLabel, 0, Qt::AlignLeft);

    auto *figure = new QHBoxLayout;
    figure->setSpacing(16);
    m_parts.headlineValue = Theme::label(headline.value, FontToken::hero, ColorToken::textPrimary);
    figure->addWidget(m_parts.headlineValue, 0, Qt::AlignBottom);
    if (headline.sentence) {
        m_parts.headlineSentence = Theme::label(*headline.sentence, FontToken::body, ColorToken::textSecondary);
        m_parts.headlineSentence->setWordWrap(true);
        // Sits on the figure's baseline.
        m_parts.headlineSentence->setContentsMargins(0, 0, 0, 5);
        figure->addWidget(m_parts.headlineSentence, 1, Qt::AlignBottom);
    } else {
        figure->addStretch(1);
    }
    stack->addLayout(figure);
    if (headline.usesDefaultMargin) {
        m_parts.marginNote =
            Theme::label(HomeSnapshot::defaultMarginNote(), FontToken::caption, ColorToken::textTertiary);
        m_parts.marginNote->setWordWrap(true);
        m_parts.marginNote->setContentsMargins(0, 4, 0, 0);
        stack->addWidget(m_parts.marginNote);
    }
    return block;
}

QWidget *HomeContent::columns(const HomeSnapshot &snapshot)
{
    auto *block = new QWidget;
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);

    auto *channels = new QVBoxLayout;
    channels->setSpacing(0);
    auto *channelsLabel = new SectionLabel(localizedText(u"By channel"_s));
    channelsLabel->setContentsMargins(0, 0, 0, 4);
    channels->addWidget(channelsLabel);
    for (const auto &channel : snapshot.channels) {
        auto *view = new ChannelRowView(channel);
        channels->addWidget(view);
        m_parts.channels.append(view);
    }
    channels->addStretch(1);

    auto *changes = new QVBoxLayout;
    changes->setSpacing(0);
    auto *changesLabel = new SectionLabel(localizedText(u"What changed"_s));
    changesLabel->setContentsMargins(0, 0, 0, 4);
    changes->addWidget(changesLabel);
    if (snapshot.changes.isEmpty()) {
        m_parts.noChanges =
            Theme::label(localizedText(u"Nothing needs your attention."_s), FontToken::body, ColorToken::textSecondary);
        m_parts.noChanges->setContentsMargins(0, 8, 0, 8);
        changes->addWidget(m_parts.noChanges);
    }
    for (const auto &note : snapshot.changes) {
        auto *view = new ChangeRowView(note);
        changes->addWidget(view);
        m_parts.changes.append(view);
    }
    changes->addStretch(1);

    row->addLayout(channels, 1);
    row->addLayout(changes, 1);
    return block;
}

} // namespace kivo
