#pragma once

#include <QAbstractButton>

namespace kivo {

// A row laid out by its own layout whose chosen state is drawn as a raised, rounded
// fill. The owner alone says which row is chosen: a click does not toggle it.
class SelectableRow : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SelectableRow(QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}
};

} // namespace kivo
