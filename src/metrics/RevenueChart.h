#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kivo {

// One day of the daily sales and ad spend chart; identified by its date.
struct ChartPoint
{
    QString date; // as the backend sends it
    double sales = 0;
    double spend = 0;

    bool operator==(const ChartPoint &) const = default;
};

// The "/overview/revenue-chart" answer.
struct RevenueChart
{
    QList<ChartPoint> points;
    bool salesAreAuthoritative = false;

    // Throws URLError badServerResponse when the answer does not name `expectedBrandID`
    // in its "meta", and DecodingError when any day lacks its date, revenue or spend.
    static RevenueChart decode(const QByteArray &bytes, const QString &expectedBrandID);

    bool operator==(const RevenueChart &) const = default;
};

} // namespace kivo
