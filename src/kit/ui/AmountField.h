#pragma once

#include <QLineEdit>

namespace kivo {

// The amount entry of a form. It takes any text as typed (reading it as an amount is the
// screen's work); Return emits submitted() once.
class AmountField : public QLineEdit
{
    Q_OBJECT

public:
    explicit AmountField(const QString &accessibleLabel, QWidget *parent = nullptr);

Q_SIGNALS:
    void submitted();
};

} // namespace kivo
