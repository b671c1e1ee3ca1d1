#pragma once

#include "home/HomeSnapshot.h"
#include "kit/ScreenStatus.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kivo {

class ChangeRowView;
class ChannelRowView;
class GoalsCardView;
class MetricTile;
class SalesSpendChart;
class ScreenStateView;
class StorefrontCardView;

// The Home section's body: one snapshot (headline, goals card, store card, tiles, chart,
// channels and notes) or its load state. A store card with problems sits under the goals
// card, above the figures; a healthy one at the bottom. Its views are made once and
// brought up to each new snapshot in place.
class HomeContent : public QWidget
{
    Q_OBJECT

public:
    explicit HomeContent(QWidget *parent = nullptr);

    void setState(const std::optional<HomeSnapshot> &snapshot, const ScreenStatus &status);
    // The store card's ages worded again at `now`; nothing else is drawn anew.
    void retime(const QDateTime &now);

    ScreenStateView *stateView() const { return m_state; }

    // The parts drawn for the current snapshot; null when left out.
    struct Parts
    {
        QLabel *headlineLabel = nullptr;
        QLabel *headlineValue = nullptr;
        QLabel *headlineSentence = nullptr;
        QLabel *marginNote = nullptr;
        GoalsCardView *goals = nullptr;
        StorefrontCardView *storeAbove = nullptr;
        QList<MetricTile *> tiles;
        SalesSpendChart *chart = nullptr;
        QList<ChannelRowView *> channels;
        QLabel *noChanges = nullptr;
        QList<ChangeRowView *> changes;
        StorefrontCardView *storeBelow = nullptr;
    };
    const Parts &parts() const { return m_parts; }

Q_SIGNALS:
    void retryRequested();
    // The goals card's link to the goals page.
    void openGoalsRequested();

private:
    void fill(const HomeSnapshot &snapshot);
    QWidget *headline();
    QWidget *columns();
    void showHeadline(const HomeSnapshot::Headline &headline);
    void showStorefront(const std::optional<StorefrontDisplay::Card> &card);
    void showColumns(const HomeSnapshot &snapshot);

    ScreenStateView *m_state;
    QWidget *m_page;
    QVBoxLayout *m_stack;
    QLabel *m_headlineLabel;
    QLabel *m_headlineValue;
    QLabel *m_headlineSentence;
    QLabel *m_marginNote;
    GoalsCardView *m_goals = nullptr;
    StorefrontCardView *m_storefront = nullptr;
    QHBoxLayout *m_tileRow;
    QList<MetricTile *> m_tiles;
    SalesSpendChart *m_chart = nullptr;
    QVBoxLayout *m_channelColumn;
    QList<ChannelRowView *> m_channels;
    QLabel *m_noChanges;
    QVBoxLayout *m_changeColumn;
    QList<ChangeRowView *> m_changes;
    std::optional<HomeSnapshot> m_shown;
    // The store card as drawn, which the minute tick words again.
    std::optional<StorefrontDisplay::Card> m_shownCard;
    Parts m_parts;
};

} // namespace kivo
