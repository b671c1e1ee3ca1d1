#pragma once

#include "metrics/RevenueChart.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kivo {

// One plotted value of the daily sales and ad spend chart.
struct ChartMark
{
    QString id; // the date, then "-sales" or "-spend"
    QDate day;
    QString series; // "Sales" or "Ad spend"
    double value = 0;

    bool operator==(const ChartMark &) const = default;

    // The marks of every point whose date reads as a calendar day ("yyyy-MM-dd"), each
    // point's spend before its sales; a day is the same wherever the computer is.
    static QList<ChartMark> of(const QList<ChartPoint> &points, bool showsSales, bool showsSpend);

    static const QString salesSeries;
    static const QString spendSeries;
};

} // namespace kivo
