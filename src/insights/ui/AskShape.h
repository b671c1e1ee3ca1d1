#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace kivo {

// The Ask section's rounded fills and outlines: bubbles, banners, the question field.
struct AskShapeLook
{
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    // Corner radius; a negative one makes a capsule.
    qreal radius = 8;
};

void paintAskShape(QPainter &painter, const QRectF &bounds, const AskShapeLook &look);

// A container drawn as one such shape behind its children.
class AskShape : public QWidget
{
    Q_OBJECT

public:
    explicit AskShape(AskShapeLook look, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AskShapeLook m_look;
};

} // namespace kivo
