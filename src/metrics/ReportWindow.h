#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace kivo {

// One reporting window in the business's own days, counted by the server's clock.
struct ReportWindow
{
    QString startDate; // "yyyy-MM-dd", first day in the business's zone
    QString endDate;   // "yyyy-MM-dd", last day
    QString timezone;
    QDateTime serverTime;
    int days = 0; // 1, 7 or 30

    bool operator==(const ReportWindow &) const = default;

    // Today alone for 1 day, else the 7 or 30 days ending yesterday. Throws
    // ReportContextError::unverifiedWindow for another day count, no server time or a
    // zone that does not exist; a window is never built from the local clock.
    static ReportWindow make(int days, const std::optional<QDateTime> &serverTime, const QString &timezone);

    // The zone a business identifier names: a known identifier of the time-zone database
    // (a region and city, an alias, or UTC). Empty text, POSIX rules and unknown names
    // give nothing, never the local zone.
    static std::optional<QTimeZone> timeZone(const QString &identifier);
};

} // namespace kivo
