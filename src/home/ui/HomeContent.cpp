/*
 * Brings one page of widgets up to date with each new snapshot. The constructor lays out the fixed
 * frame; setState passes a changed snapshot to fill, which rewords, adds, hides or deletes views,
 * and then gives the load status to the ScreenStateView that was handed the page. retime rewords
 * the store card alone, from the snapshot kept in m_shown. Places in m_stack are counted from the
 * headline at index 0 or looked up from the tile row, so both must stay in it.
 */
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

HomeContent::HomeContent(QWidget *parent) : QWidget(parent), m_page(new QWidget)
{
    m_stack = new QVBoxLayout(m_page);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(16);
    // Must stay the first item, since fill inserts the goals card at index 1 to put it right
    // below.
    m_stack->addWidget(headline());
    m_tileRow = new QHBoxLayout;
    m_tileRow->setSpacing(8);
    m_stack->addLayout(m_tileRow);
    m_stack->addWidget(columns());

    m_state = new ScreenStateView(localizedText(u"Couldn't load your numbers"_s), m_page, this);
    connect(m_state, &ScreenStateView::retryRequested, this, &HomeContent::retryRequested);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_state);
}

// A missing snapshot leaves m_shown as it was, so if the same figures come back afterwards the
// page is not filled again.
void HomeContent::setState(const std::optional<HomeSnapshot> &snapshot, const ScreenStatus &status)
{
    // A reload that brings the same figures leaves the drawn page alone. The page keeps
    // the last business's figures only while hidden: the status below shows the progress
    // until the new business's snapshot fills it.
    if (snapshot && snapshot != m_shown)
        fill(*snapshot);
    m_state->setStatus(status, snapshot.has_value());
}

// Asks the kept snapshot for its store card as of the given time and redraws it if the wording
// differs from what is on screen. It does nothing before the first fill or when the snapshot has
// no store card.
void HomeContent::retime(const QDateTime &now)
{
    if (!m_shown || !m_shownCard)
        return;
    const auto card = m_shown->storefrontAt(now);
    if (!card || card == m_shownCard)
        return;
    // Remembered so that the next tick compares with the card now drawn, not with the one the
    // snapshot came with.
    m_shownCard = card;
    // Time moves no row between problems and health, so the card keeps its place.
    m_storefront->setCard(*card);
}

void HomeContent::fill(const HomeSnapshot &snapshot)
{
    m_shown = snapshot;
    m_shownCard = snapshot.storefront;
    // Cleared before anything is drawn, because the steps below mostly set what is present.
    // Without this, a store card that moved would be listed both above and below.
    m_parts = {};

    showHeadline(snapshot.headline);
    if (snapshot.goals && !m_goals) {
        m_goals = new GoalsCardView(*snapshot.goals);
        connect(m_goals, &GoalsCardView::openGoalsRequested, this, &HomeContent::openGoalsRequested);
        connect(m_goals, &GoalsCardView::retryRequested, this, &HomeContent::retryRequested);
        // Index 1 holds even if a store card is already above the tiles: with the headline at 0
        // and the store card at 1, the goals card takes 1 and pushes the store card to 2.
        m_stack->insertWidget(1, m_goals);
    } else if (snapshot.goals) {
        m_goals->setCard(*snapshot.goals);
    }
    // A snapshot without goals hides the card and keeps it for a later one.
    if (m_goals)
        m_goals->setVisible(snapshot.goals.has_value());
    m_parts.goals = snapshot.goals ? m_goals : nullptr;

    showStorefront(snapshot.storefront);

    // The tiles by place; a row of another length gains or loses tiles at its end.
    while (m_tiles.size() > snapshot.tiles.size())
        delete m_tiles.takeLast();
    for (qsizetype i = 0; i < snapshot.tiles.size(); ++i) {
        if (i < m_tiles.size()) {
            m_tiles[i]->setTile(snapshot.tiles[i]);
        } else {
            m_tiles.append(new MetricTile(snapshot.tiles[i]));
            m_tileRow->addWidget(m_tiles.last(), 1);
        }
    }
    // Copied after the row has its final length, so the list holds no deleted tile.
    m_parts.tiles = m_tiles;

    // A chart without points counts as no chart and is hidden if it was made earlier.
    const bool chart = snapshot.chart && !snapshot.chart->points.isEmpty();
    if (chart && !m_chart) {
        m_chart = new SalesSpendChart(snapshot.chart->points, snapshot.showsSalesLine, true, 120);
        // The tile row's index is looked up each time because the goals and store cards may sit
        // above it; one past it is right below the tiles.
        m_stack->insertWidget(m_stack->indexOf(m_tileRow) + 1, m_chart);
    } else if (chart) {
        m_chart->setPoints(snapshot.chart->points, snapshot.showsSalesLine, true);
    }
    if (m_chart)
        m_chart->setVisible(chart);
    m_parts.chart = chart ? m_chart : nullptr;

    showColumns(snapshot);
}

QWidget *HomeContent::headline()
{
    auto *block = new QWidget;
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    m_headlineLabel = Theme::label({}, FontToken::caption, ColorToken::textSecondary);
    stack->addWidget(m_headlineLabel, 0, Qt::AlignLeft);

    auto *figure = new QHBoxLayout;
    figure->setSpacing(16);
    m_headlineValue = Theme::label({}, FontToken::hero, ColorToken::textPrimary);
    figure->addWidget(m_headlineValue, 0, Qt::AlignBottom);
    m_headlineSentence = Theme::label({}, FontToken::body, ColorToken::textSecondary);
    m_headlineSentence->setWordWrap(true);
    // Sits on the figure's baseline.
    m_headlineSentence->setContentsMargins(0, 0, 0, 5);
    figure->addWidget(m_headlineSentence, 1, Qt::AlignBottom);
    stack->addLayout(figure);
    // This text stays the same from one snapshot to the next; showHeadline just shows or hides it.
    m_marginNote = Theme::label(HomeSnapshot::defaultMarginNote(), FontToken::caption, ColorToken::textTertiary);
    m_marginNote->setWordWrap(true);
    m_marginNote->setContentsMargins(0, 4, 0, 0);
    stack->addWidget(m_marginNote);
    return block;
}

// Sets the texts and records the labels in m_parts. A missing sentence or margin note is hidden
// and recorded as null, so fill must have cleared m_parts before this and not after.
void HomeContent::showHeadline(const HomeSnapshot::Headline &headline)
{
    m_headlineLabel->setText(headline.label);
    Theme::setPlainToolTip(m_headlineLabel, headline.help);
    m_headlineValue->setText(headline.value);
    m_headlineSentence->setText(headline.sentence.value_or(QString()));
    m_headlineSentence->setVisible(headline.sentence.has_value());
    m_marginNote->setVisible(headline.usesDefaultMargin);
    m_parts.headlineLabel = m_headlineLabel;
    m_parts.headlineValue = m_headlineValue;
    m_parts.headlineSentence = headline.sentence ? m_headlineSentence : nullptr;
    m_parts.marginNote = headline.usesDefaultMargin ? m_marginNote : nullptr;
}

void HomeContent::showStorefront(const std::optional<StorefrontDisplay::Card> &card)
{
    // With no card, an existing view is hidden but kept, and both store entries in m_parts stay
    // null from the reset in fill.
    if (!card) {
        if (m_storefront)
            m_storefront->hide();
        return;
    }
    if (!m_storefront)
        m_storefront = new StorefrontCardView(*card);
    else
        m_storefront->setCard(*card);
    // Above the figures with problems, at the bottom without.
    const bool above = card->problems > 0;
    // Taken out before the tile row is looked up, because removal shifts the indexes. With
    // headline 0, goals 1, store 2 and tiles 3, removal moves the tiles to 2 and inserting there
    // puts the card right above them; the old index 3 would put it below.
    m_stack->removeWidget(m_storefront);
    if (above)
        m_stack->insertWidget(m_stack->indexOf(m_tileRow), m_storefront);
    else
        m_stack->addWidget(m_storefront);
    // Needed when an earlier snapshot without a card had hidden the view.
    m_storefront->show();
    (above ? m_parts.storeAbove : m_parts.storeBelow) = m_storefront;
}

QWidget *HomeContent::columns()
{
    auto *block = new QWidget;
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);

    m_channelColumn = new QVBoxLayout;
    m_channelColumn->setSpacing(0);
    auto *channelsLabel = new SectionLabel(localizedText(u"By channel"_s));
    channelsLabel->setContentsMargins(0, 0, 0, 4);
    m_channelColumn->addWidget(channelsLabel);
    // The stretch keeps the rows together at the top when the other column is taller, and has to
    // remain the last item for showColumns to insert before it.
    m_channelColumn->addStretch(1);

    m_changeColumn = new QVBoxLayout;
    m_changeColumn->setSpacing(0);
    auto *changesLabel = new SectionLabel(localizedText(u"What changed"_s));
    changesLabel->setContentsMargins(0, 0, 0, 4);
    m_changeColumn->addWidget(changesLabel);
    m_noChanges =
        Theme::label(localizedText(u"Nothing needs your attention."_s), FontToken::body, ColorToken::textSecondary);
    m_noChanges->setContentsMargins(0, 8, 0, 8);
    m_changeColumn->addWidget(m_noChanges);
    m_changeColumn->addStretch(1);

    row->addLayout(m_channelColumn, 1);
    row->addLayout(m_changeColumn, 1);
    return block;
}

// Brings both columns to the snapshot's length by dropping views from the end, rewording those
// that remain and adding the ones still lacking.
void HomeContent::showColumns(const HomeSnapshot &snapshot)
{
    // Rows by place, as the tiles; new ones go before each column's closing stretch.
    while (m_channels.size() > snapshot.channels.size())
        delete m_channels.takeLast();
    for (qsizetype i = 0; i < snapshot.channels.size(); ++i) {
        if (i < m_channels.size()) {
            m_channels[i]->setChannel(snapshot.channels[i]);
        } else {
            m_channels.append(new ChannelRowView(snapshot.channels[i]));
            // An empty column holds the label and the stretch, a count of 2, so the first row goes
            // in at 1 and the next at 2.
            m_channelColumn->insertWidget(m_channelColumn->count() - 1, m_channels.last());
        }
    }
    m_parts.channels = m_channels;

    // The label is hidden, not removed, so it still takes an index in the column and new change
    // rows go in after it.
    m_noChanges->setVisible(snapshot.changes.isEmpty());
    m_parts.noChanges = snapshot.changes.isEmpty() ? m_noChanges : nullptr;
    while (m_changes.size() > snapshot.changes.size())
        delete m_changes.takeLast();
    for (qsizetype i = 0; i < snapshot.changes.size(); ++i) {
        if (i < m_changes.size()) {
            m_changes[i]->setNote(snapshot.changes[i]);
        } else {
            m_changes.append(new ChangeRowView(snapshot.changes[i]));
            m_changeColumn->insertWidget(m_changeColumn->count() - 1, m_changes.last());
        }
    }
    m_parts.changes = m_changes;
}

} // namespace kivo
