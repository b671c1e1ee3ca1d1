#pragma once

#include "ads/AdRow.h"

#include <QAbstractButton>

#include <optional>

class QHBoxLayout;

namespace kivo {

class FitLabel;

// One campaign line of the Ads table: name, subline and verdict, then the five number
// cells under the table's sortable header. The whole line is one button; it lights up
// while the pointer is over it.
class AdsRowView : public QAbstractButton
{
    Q_OBJECT

public:
    AdsRowView(const AdRow &row, const std::optional<QString> &currency, QWidget *parent = nullptr);

    const AdRow &row() const { return m_row; }
    bool hovering() const { return m_hovering; }
    QList<FitLabel *> cells() const { return m_cells; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setHovering(bool hovering);
    // Scrolling moves the row away from a pointer that stays still, and no leave comes.
    void pointerMayHaveLeft();

    AdRow m_row;
    QHBoxLayout *m_layout;
    QList<FitLabel *> m_cells;
    bool m_hovering = false;
};

} // namespace kivo
