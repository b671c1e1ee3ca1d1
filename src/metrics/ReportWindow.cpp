#include "metrics/ReportWindow.h"

#include "metrics/ReportContextError.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QString isoDay(const QDate &day)
{
    return u"%1-%2-%3"_s.arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<QTimeZone> ReportWindow::timeZone(const QString &identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    // Qt alone takes an empty name as the local zone and any POSIX rule ("XYZ+3") as a
    // zone; only names the time-zone database knows are a business's zone.
    icu::UnicodeString canonical;
    UBool isSystemID = false;
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string utf16 = identifier.toStdU16String();
    icu::TimeZone::getCanonicalID(icu::UnicodeString(utf16.data(), int32_t(utf16.size())), canonical, isSystemID,
                                  status);
    if (U_FAILURE(status) || !isSystemID)
        return std::nullopt;
    QTimeZone zone(identifier.toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

ReportWindow ReportWindow::make(int days, const std::optional<QDateTime> &serverTime, const QString &timezone)
{
    if ((days != 1 && days != 7 && days != 30) || !serverTime || !serverTime->isValid())
        throw ReportContextError::unverifiedWindow();
    const auto zone = timeZone(timezone);
    if (!zone)
        throw ReportContextError::unverifiedWindow();
    // Calendar days in the zone, so a day of 23 or 25 hours still counts as one day.
    const QDate today = serverTime->toTimeZone(*zone).date();
    const QDate end = days == 1 ? today : today.addDays(-1);
    const QDate start = end.addDays(-(days - 1));
    return ReportWindow{isoDay(start), isoDay(end), timezone, *serverTime, days};
}

} // namespace kivo
