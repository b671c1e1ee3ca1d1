#pragma once

#include "home/SalesScreenData.h"

#include <QWidget>

namespace kivo {

class EmptyNote;
class InlineFailure;
class LeadBlock;
class MetricTile;
class MonthsTable;
class ReturnsBlock;
class RuledRow;
class SalesSpendChart;
class SectionBox;

// One Sales snapshot: the lead, then either the box that sends an unconnected store to
// Connections, or the tiles, the daily chart, returns beside best sellers and the
// monthly table, each part with its own failure line.
class SalesContent : public QWidget
{
    Q_OBJECT

public:
    explicit SalesContent(const SalesScreenData &data, QWidget *parent = nullptr);

    // What was drawn; null or empty when left out.
    struct Parts
    {
        LeadBlock *lead = nullptr;
        SectionBox *connect = nullptr;
        EmptyNote *connectNote = nullptr;
        QList<MetricTile *> tiles;
        SectionBox *chartBox = nullptr;
        SalesSpendChart *chart = nullptr;
        SectionBox *returnsBox = nullptr;
        ReturnsBlock *returns = nullptr;
        SectionBox *bestSellersBox = nullptr;
        QList<RuledRow *> bestSellers;
        SectionBox *monthsBox = nullptr;
        MonthsTable *months = nullptr;
        QList<InlineFailure *> failures;
        QList<EmptyNote *> emptyNotes;
    };
    const Parts &parts() const { return m_parts; }

Q_SIGNALS:
    void retryRequested();
    void openConnectionsRequested();

private:
    InlineFailure *failure(const QString &what);
    EmptyNote *emptyNote(const QString &title, const std::optional<QString> &message = std::nullopt);
    QWidget *lowerRow(const SalesScreenData &data);
    SectionBox *monthsBox(const SalesScreenData &data);

    Parts m_parts;
};

} // namespace kivo
