#pragma once

#include "insights/InsightsScreenData.h"
#include "kit/ui/SectionBox.h"

#include <QString>

#include <optional>

namespace kivo {

// The Insights section's past reports box: the saved attempts as rows that open them, or
// why there are none to list.
class PastReportsBox : public SectionBox
{
    Q_OBJECT

public:
    // `shown` is the saved report on screen, `opening` the row being opened (every row
    // waits for it), `problem` why the last row did not open.
    PastReportsBox(const InsightsScreenData &data, const std::optional<QString> &shown,
                   const std::optional<QString> &opening, const std::optional<QString> &problem,
                   QWidget *parent = nullptr);

Q_SIGNALS:
    void openPast(const ReportHistory::Item &item);

private:
    QWidget *row(const ReportHistory::Item &item, const std::optional<QString> &shown,
                 const std::optional<QString> &opening);
};

} // namespace kivo
