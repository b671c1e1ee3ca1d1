#pragma once

#include <QColor>
#include <QWidget>

namespace kivo {

// A filled dot of a given diameter and colour. Decoration only; screen readers skip it.
class ColorDot : public QWidget
{
    Q_OBJECT

public:
    ColorDot(int diameter, const QColor &color, QWidget *parent = nullptr);

    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace kivo
