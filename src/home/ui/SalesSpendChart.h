#pragma once

#include "home/ChartMark.h"
#include "kit/DesignToken.h"

#include <QList>
#include <QWidget>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
class QVBoxLayout;

namespace kivo {

// The daily sales and ad spend of a period as up to two lines under a small legend, on a
// rounded surface. Shape only: no axis labels, no values, no pointer behaviour. New
// points and lines are drawn on the same chart.
class SalesSpendChart : public QWidget
{
    Q_OBJECT

public:
    SalesSpendChart(const QList<ChartPoint> &points, bool showsSales, bool showsSpend, int height,
                    QWidget *parent = nullptr);

    void setPoints(const QList<ChartPoint> &points, bool showsSales, bool showsSpend);

    // The space between the surface's edge and the legend and plot; 12 unless set.
    void setInset(int inset);

    QStringList legendTexts() const { return m_legend; }
    // The drawn lines, ad spend first so that sales lie on top.
    QList<QLineSeries *> lines() const { return m_lines; }
    QChartView *plot() const { return m_view; }

private:
    QWidget *legend(const QString &text, ColorToken color);

    QStringList m_legend;
    QList<QLineSeries *> m_lines;
    QChart *m_chart;
    QLineSeries *m_sales;
    QLineSeries *m_spend;
    QDateTimeAxis *m_xAxis;
    QValueAxis *m_yAxis;
    QWidget *m_salesLegend;
    QWidget *m_spendLegend;
    QChartView *m_view;
    QVBoxLayout *m_stack;
};

} // namespace kivo
