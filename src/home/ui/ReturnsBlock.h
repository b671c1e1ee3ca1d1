#pragma once

#include "home/SalesDisplay.h"

#include <QWidget>

class QLabel;

namespace kivo {

class RuledRow;

// Returns to origin: the overall rate and its sentence, then a row per payment method
// with its rate in the negative colour when it returns more often than the whole.
class ReturnsBlock : public QWidget
{
    Q_OBJECT

public:
    explicit ReturnsBlock(const SalesDisplay::Returns &returns, QWidget *parent = nullptr);

    QList<RuledRow *> paymentRows() const { return m_payments; }

private:
    QLabel *m_rate;
    QLabel *m_sentence;
    QList<RuledRow *> m_payments;
};

} // namespace kivo
