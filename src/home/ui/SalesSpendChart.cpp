/*
 * Plots daily sales and ad spend as two lines on shared axes, under a small legend. The
 * constructor builds the fixed parts, and setPoints, which it calls last, fills in data, ranges,
 * visibility and the accessible name. setPoints can be called again, since it replaces the earlier
 * points and lists rather than adding to them. Both series exist from the start, and the two flags
 * just show or hide them, so the widgets never have to be rebuilt.
 */
#include "home/ui/SalesSpendChart.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The legend's short coloured stroke.
class Swatch : public QWidget
{
public:
    explicit Swatch(QColor color) : m_color(color) { setFixedSize(10, 2); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(rect(), 1, 1);
    }

private:
    QColor m_color;
};

// Midnight in UTC, where no clock change shifts a day, so neighbouring days lie exactly 86,400,000
// ms apart. The axis range in setPoints is in UTC too and must stay so to match.
qint64 msecsOf(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

SalesSpendChart::SalesSpendChart(const QList<ChartPoint> &points, bool showsSales, bool showsSpend, int height,
                                 QWidget *parent)
    : QWidget(parent)
    , m_chart(new QChart)
    , m_sales(new QLineSeries)
    , m_spend(new QLineSeries)
    , m_xAxis(new QDateTimeAxis)
    , m_yAxis(new QValueAxis)
{
    Theme::setSurface(this, Theme::Surface::tile);

    auto *legendRow = new QHBoxLayout;
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(12);
    m_salesLegend = legend(localizedText(u"Sales"_s), ColorToken::accent);
    m_spendLegend = legend(localizedText(u"Ad spend"_s), ColorToken::textTertiary);
    legendRow->addWidget(m_salesLegend);
    legendRow->addWidget(m_spendLegend);
    legendRow->addStretch(1);

    m_spend->setName(ChartMark::spendSeries);
    m_spend->setPen(QPen(Kivo::textTertiary, 1.4));
    m_sales->setName(ChartMark::salesSeries);
    m_sales->setPen(QPen(Kivo::accent, 1.8));

    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    // Hidden but still needed: it maps the days to positions across the plot.
    m_xAxis->setVisible(false);
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    // About three grid lines at rounded values, and nothing else of the axis.
    m_yAxis->setTickCount(3);
    m_yAxis->setLabelsVisible(false);
    m_yAxis->setLineVisible(false);
    m_yAxis->setGridLineColor(Kivo::hairline);
    m_chart->addAxis(m_yAxis, Qt::AlignRight);
    // Ad spend first, so that sales lie on top.
    for (QLineSeries *line : {m_spend, m_sales}) {
        // A series has to be in the chart before it can be attached to an axis. Sharing both axes
        // puts sales and spend on one scale.
        m_chart->addSeries(line);
        line->attachAxis(m_xAxis);
        line->attachAxis(m_yAxis);
    }

    // The view takes ownership of the chart, which in turn owns the series and axes added to it.
    m_view = new QChartView(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setBackgroundBrush(Qt::NoBrush);
    m_view->setStyleSheet(u"background: transparent"_s);
    m_view->setFixedHeight(height);
    // A picture with nothing to do by the keys: no stop of its own, and named by what it draws.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->viewport()->setFocusPolicy(Qt::NoFocus);

    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(12, 12, 12, 12);
    m_stack->setSpacing(8);
    m_stack->addLayout(legendRow);
    m_stack->addWidget(m_view);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Comes last because it uses the legends, the axes and the view made above.
    setPoints(points, showsSales, showsSpend);
}

void SalesSpendChart::setPoints(const QList<ChartPoint> &points, bool showsSales, bool showsSpend)
{
    const QList<ChartMark> marks = ChartMark::of(points, showsSales, showsSpend);
    QList<QPointF> sales;
    QList<QPointF> spend;
    // Starting both at 0 keeps zero on the axis: values of 40 and 90 give 0 to 90, and values of
    // -5 and 20 give -5 to 20.
    double low = 0;
    double high = 0;
    qint64 first = 0;
    qint64 last = 0;
    for (const auto &mark : marks) {
        const qint64 x = msecsOf(mark.day);
        (mark.series == ChartMark::salesSeries ? sales : spend).append(QPointF(double(x), mark.value));
        low = std::min(low, mark.value);
        high = std::max(high, mark.value);
        // A first of 0 means that no mark has been seen yet, so the first day is taken as it is
        // instead of losing to 0 in the minimum.
        first = first == 0 ? x : std::min(first, x);
        last = std::max(last, x);
    }
    m_sales->replace(sales);
    m_spend->replace(spend);
    m_xAxis->setRange(QDateTime::fromMSecsSinceEpoch(first, Qt::UTC), QDateTime::fromMSecsSinceEpoch(last, Qt::UTC));
    // With no marks, or zeros alone, low and high are both 0; the range becomes 0 to 1 so that the
    // axis has some height.
    m_yAxis->setRange(low, high > low ? high : low + 1);
    // Has to follow setRange, as it rounds the range just set: 0 to 90 becomes 0 to 100, with
    // lines at 0, 50 and 100.
    m_yAxis->applyNiceNumbers();

    // Legend and lines follow the flags, not the data, so a shown series without points still has
    // its legend entry.
    m_salesLegend->setVisible(showsSales);
    m_spendLegend->setVisible(showsSpend);
    m_sales->setVisible(showsSales);
    m_spend->setVisible(showsSpend);
    m_view->setAccessibleName(showsSales && showsSpend ? localizedText(u"Daily sales and ad spend"_s)
                              : showsSales             ? localizedText(u"Daily sales"_s)
                                                       : localizedText(u"Daily ad spend"_s));
    m_legend.clear();
    m_lines.clear();
    if (showsSales)
        m_legend.append(localizedText(u"Sales"_s));
    if (showsSpend) {
        m_legend.append(localizedText(u"Ad spend"_s));
        // Spend goes in before sales, matching the drawing order, while m_legend has sales first
        // as on screen.
        m_lines.append(m_spend);
    }
    if (showsSales)
        m_lines.append(m_sales);
}

// Replaces the margin of 12 on all four sides, for a chart placed in a box that has its own.
void SalesSpendChart::setInset(int inset)
{
    m_stack->setContentsMargins(inset, inset, inset, inset);
}

// The stroke has a fixed size, so it is centred against the taller text; the caller places the
// entry in a layout, which gives it a parent.
QWidget *SalesSpendChart::legend(const QString &text, ColorToken color)
{
    auto *entry = new QWidget;
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new Swatch(Kivo::color(color)), 0, Qt::AlignVCenter);
    row->addWidget(Theme::label(text, FontToken::caption, ColorToken::textSecondary));
    return entry;
}

} // namespace kivo
