#pragma once

#include <QWidget>

class QPainter;

namespace kivo {

// A rounded fill of surface1, with or without a hairline edge, behind what it holds.
class Card : public QWidget
{
    Q_OBJECT

public:
    Card(qreal radius, bool bordered, QWidget *parent = nullptr);

    // The same fill, for a widget that paints its own background.
    static void paint(QPainter &painter, const QRectF &rect, qreal radius, bool bordered);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    bool m_bordered;
};

} // namespace kivo
