#pragma once

#include "kit/ConnectionDot.h"

#include <QWidget>

namespace kivo {

// The coloured connection dot: a solid dot, or an empty ring when off. Decoration only;
// screen readers skip it.
class StatusDot : public QWidget
{
    Q_OBJECT

public:
    explicit StatusDot(ConnectionDot state, int size = 8, QWidget *parent = nullptr);

    ConnectionDot state() const { return m_state; }
    void setState(ConnectionDot state);

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionDot m_state;
    int m_size;
};

} // namespace kivo
