#pragma once

#include <QWidget>

namespace kivo {

// A rule one point thick in the hairline colour, between rows and list entries (or,
// upright, between side-by-side panes). It is decoration only: assistive tools skip it.
class HairlineRule : public QWidget
{
    Q_OBJECT

public:
    explicit HairlineRule(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    // Clear space on both sides of the line, across its run (above and below a level one).
    void setSpace(int space);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    int m_space = 0;
};

} // namespace kivo
