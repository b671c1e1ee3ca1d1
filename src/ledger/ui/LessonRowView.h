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

private:
    QLabel *m_title;
    QLabel *m_right;
    QLabel *m_sentence;
    QWidget *m_money = nullptr;
};

} // namespace kivo
