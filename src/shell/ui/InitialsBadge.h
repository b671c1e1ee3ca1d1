#pragma once

#include <QWidget>

namespace kivo {

// A few letters centred on a raised fill: the business switcher's square badge and the
// account row's round avatar.
class InitialsBadge : public QWidget
{
    Q_OBJECT

public:
    InitialsBadge(int side, qreal cornerRadius, int pixelSize, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override { return {m_side, m_side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_side;
    qreal m_radius;
};

} // namespace kivo
