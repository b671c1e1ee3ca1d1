#pragma once

#include <QWidget>

namespace kivo {

// A full-width rule one point high in the hairline colour, between table rows and list
// entries.
class HairlineRule : public QWidget
{
    Q_OBJECT

public:
    explicit HairlineRule(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
