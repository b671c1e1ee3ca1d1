#pragma once

#include "kit/MetricPeriod.h"
#include "metrics/GoalsPace.h"
#include "metrics/PopoverMetrics.h"
#include "session/Brand.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// Where the popover store's figures and goal line come from: the backend in the
// application, an instant or held fake in tests.
class PopoverReader
{
public:
    // The figures of one choice, in one currency; `converted` marks them approximate.
    using Figures = PopoverMetrics::Result;

    virtual ~PopoverReader();

    // One business's figures, or every business's added up for the all-businesses
    // choice, converted into `displayCurrency` when one is set (the viewer's currency is
    // the fallback target for businesses of several currencies). Throws the read's error.
    virtual QCoro::Task<Figures> figures(QString selection, QList<Brand> brands, MetricPeriod period,
                                         std::optional<QString> displayCurrency,
                                         std::optional<QString> viewerCurrency) = 0;

    // The month's goal sentence of one business; none when there is none to show.
    // Never throws.
    virtual QCoro::Task<std::optional<GoalsPace::MenuLine>> goalLine(QString brandID) = 0;
};

} // namespace kivo
