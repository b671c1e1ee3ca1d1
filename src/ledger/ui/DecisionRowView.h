#pragma once

#include "ledger/BrainLedgerText.h"

#include <QWidget>

class QLabel;

namespace kivo {

// One call of the decision log: what it did to which campaign and what became of it,
// when and where it was made, its reason, what Meta showed that morning, and its grade
// after seven days. One element to screen readers.
class DecisionRowView : public QWidget
{
    Q_OBJECT

public:
    DecisionRowView(const BrainLedger::Row &row, const BrainLedger::Cash &cash, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *outcomeLabel() const { return m_outcome; }
    // Present only when the row has that line.
    QLabel *reasonLabel() const { return m_reason; }
    QLabel *metaLabel() const { return m_meta; }
    QLabel *gradeLabel() const { return m_grade; }

private:
    QLabel *m_title;
    QLabel *m_outcome;
    QLabel *m_detail;
    QLabel *m_reason = nullptr;
    QLabel *m_meta = nullptr;
    QLabel *m_grade = nullptr;
};

} // namespace kivo
