#pragma once

#include "ledger/BrainLedger.h"

#include <QWidget>

class QHBoxLayout;

namespace kivo {

// One column per week, bottom-aligned and sharing the width: the share of the week's
// graded calls proven right as a label and as the filled part of a bar, over the week's
// first day. Each column reads as one element to screen readers.
class WeekBars : public QWidget
{
    Q_OBJECT

public:
    explicit WeekBars(const QList<BrainLedger::Week> &weeks = {}, QWidget *parent = nullptr);

    void setWeeks(const QList<BrainLedger::Week> &weeks);
    QList<QWidget *> columns() const { return m_columns; }

private:
    QHBoxLayout *m_row;
    QList<QWidget *> m_columns;
};

} // namespace kivo
