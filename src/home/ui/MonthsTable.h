#pragma once

#include "home/SalesDisplay.h"

#include <QWidget>

namespace kivo {

class RuledRow;
class RunsLabel;

// Profit after returns by month: a header, then one ruled row per month with its sales,
// share returned and profit in fixed columns.
class MonthsTable : public QWidget
{
    Q_OBJECT

public:
    explicit MonthsTable(const QList<SalesDisplay::Month> &months, QWidget *parent = nullptr);

    QList<RunsLabel *> monthLabels() const { return m_labels; }

private:
    QList<RunsLabel *> m_labels;
};

} // namespace kivo
