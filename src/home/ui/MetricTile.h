#pragma once

#include "home/HomeSnapshot.h"

#include <QFrame>

class QLabel;

namespace kivo {

class FitLabel;

// One figure tile: a caption, the value (shrinking to 70 % before it is cut) and a
// detail line coloured by the tile's tone. The help text is the tooltip.
class MetricTile : public QFrame
{
    Q_OBJECT

public:
    explicit MetricTile(const HomeSnapshot::Tile &tile = {}, QWidget *parent = nullptr);

    void setTile(const HomeSnapshot::Tile &tile);

    FitLabel *valueLabel() const { return m_value; }
    FitLabel *detailLabel() const { return m_detail; }

private:
    QLabel *m_label;
    FitLabel *m_value;
    FitLabel *m_detail;
};

} // namespace kivo
