/*
 * Lays out weeks as a row of equally stretched columns, each with a share label, a painted bar and
 * a day label. BrainDisplay supplies the texts and the fill, column() assembles them, and each
 * WeekBar paints its own fill. setWeeks deletes the old columns and builds new ones, so pointers
 * taken from columns() last only until the next call.
 */
#include "ledger/ui/WeekBars.h"

#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"
#include "ledger/BrainDisplay.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace kivo {

namespace {

// The track of one week, at most 36 wide, filled from the bottom by the week's share.
class WeekBar : public QWidget
{
public:
    explicit WeekBar(double fill, QWidget *parent = nullptr) : QWidget(parent), m_fill(fill)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        Theme::hideFromAccessibility(this);
    }

    QSize sizeHint() const override { return {36, 60}; }
    QSize minimumSizeHint() const override { return {4, 8}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = std::min<qreal>(36, this->width());
        // Centres the track: a widget 100 wide gets one 36 wide from x = 32, while one 20 wide is
        // covered from edge to edge.
        const QRectF track((this->width() - width) / 2, 0, width, height());
        QPainterPath shape;
        shape.addRoundedRect(track, 4, 4);
        painter.fillPath(shape, Kivo::surface2);
        const qreal filled = track.height() * m_fill;
        if (filled <= 0)
            return;
        QPainterPath bar;
        // y grows downwards, so the bar starts its own height above the track's bottom: a fill of
        // 0.25 in a track 80 high gives a bar 20 high from y = 60.
        bar.addRoundedRect(QRectF(track.left(), track.bottom() - filled, track.width(), filled), 4, 4);
        painter.fillPath(bar, Kivo::accent);
    }

private:
    double m_fill;
};

// The column is returned without a parent; adding it to m_row in setWeeks gives it one.
QWidget *column(const BrainLedger::Week &week)
{
    auto *column = new QWidget;
    column->setAccessibleName(BrainDisplay::weekAccessibleLabel(week));
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    QLabel *share = Theme::label(BrainDisplay::weekShare(week), FontToken::captionDigits, ColorToken::textPrimary);
    share->setAlignment(Qt::AlignHCenter);
    stack->addWidget(share);
    // The stretch of 1 gives the bar the height that the two labels leave over.
    stack->addWidget(new WeekBar(BrainDisplay::weekFill(week)), 1);

    auto *day = new FitLabel(BrainDisplay::weekLabel(week));
    day->setFont(Kivo::Fonts::captionDigits());
    day->setMinimumScale(0.8);
    // The column keeps room for the whole day at its smallest allowed size, so the day
    // shrinks rather than losing letters.
    QFont smallest = day->font();
    // The 0.8 must match the minimum scale set above. Rounding up keeps the reserved width from
    // falling short: 11 pixels scale to 8.8 and are measured at 9.
    smallest.setPixelSize(qCeil(day->font().pixelSize() * 0.8));
    day->setMinimumWidth(qCeil(QFontMetricsF(smallest).horizontalAdvance(day->text())));
    Theme::setTextColor(day, ColorToken::textSecondary);
    auto *dayRow = new QHBoxLayout;
    dayRow->setContentsMargins(0, 0, 0, 0);
    dayRow->addStretch(1);
    dayRow->addWidget(day);
    dayRow->addStretch(1);
    stack->addLayout(dayRow);
    // Screen readers hear the column's label, not its parts.
    for (QWidget *part : {static_cast<QWidget *>(share), static_cast<QWidget *>(day)})
        Theme::hideFromAccessibility(part);
    return column;
}

} // namespace

WeekBars::WeekBars(const QList<BrainLedger::Week> &weeks, QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    setFixedHeight(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWeeks(weeks);
}

void WeekBars::setWeeks(const QList<BrainLedger::Week> &weeks)
{
    // Deleting a widget also takes it out of m_row, so the layout needs no clearing of its own.
    qDeleteAll(m_columns);
    m_columns.clear();
    for (const auto &week : weeks) {
        QWidget *shown = column(week);
        m_row->addWidget(shown, 1);
        m_columns << shown;
    }
}

} // namespace kivo
