#pragma once

#include "ledger/BrainLedgerText.h"

#include <QWidget>

class QLabel;

namespace kivo {

// One kind of call: its words and count, its share proven right as a split bar, its
// sentence and the money its calls saved or missed. One element to screen readers.
class LessonRowView : public QWidget
{
    Q_OBJECT

public:
    LessonRowView(const BrainLedger::Lesson &lesson, const BrainLedger::Cash &cash, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *rightLabel() const { return m_right; }
    QLabel *sentenceLabel() const { return m_sentence; }
    // The money line; none when neither amount is above 0.
    QWidget *moneyLine() const { return m_money; }

private:
    QLabel *m_title;
    QLabel *m_right;
    QLabel *m_sentence;
    QWidget *m_money = nullptr;
};

} // namespace kivo
