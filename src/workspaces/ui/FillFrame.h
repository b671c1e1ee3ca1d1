#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace kivo {

// A container that paints its own fill, rounded outline or bottom hairline, for the
// browser's chrome and chips whose looks change with their state.
class FillFrame : public QWidget
{
    Q_OBJECT

public:
    explicit FillFrame(QWidget *parent = nullptr);

    void setFill(std::optional<QColor> fill);
    void setCornerRadius(qreal radius);
    // A 1-point line along the rounded outline.
    void setOutline(std::optional<QColor> outline);
    std::optional<QColor> outline() const { return m_outline; }
    // A 1-point line over the bottom edge.
    void setBottomLine(std::optional<QColor> line);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_fill;
    std::optional<QColor> m_outline;
    std::optional<QColor> m_bottomLine;
    qreal m_radius = 0;
};

} // namespace kivo
