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

    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
