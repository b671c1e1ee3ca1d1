#include "metrics/ReportWindow.h"

#include "metrics/ReportContextError.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>

namespace kivo {

namespace {

QString isoDay(const QDate &day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Reads exactly `count` ASCII digits at `at`.
std::optional<int> digits(QStringView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The 1-based position of a three-letter English name, matched without case; 0 for none.
template<size_t N>
int nameIndex(QStringView text, const std::array<const char *, N> &names)
{
    for (size_t i = 0; i < N; ++i) {
        if (text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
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
    icu::TimeZone::getCanonicalID(icu::UnicodeString(utf16.data(), int32_t(utf16.size())), canonical,
                                  isSystemID, status);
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

std::optional<QDateTime> ReportWindow::parseHTTPDate(const std::optional<QString> &text)
{
    static constexpr std::array<const char *, 7> weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr std::array<const char *, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!text)
        return std::nullopt;
    // "EEE, dd MMM yyyy HH:mm:ss GMT": every position is fixed.
    const QStringView t(*text);
    if (t.size() != 29 || t.mid(3, 2) != u", " || t[7] != u' ' || t[11] != u' ' || t[16] != u' '
        || t[19] != u':' || t[22] != u':' || t.mid(25) != u" GMT")
        return std::nullopt;
    if (!nameIndex(t.mid(0, 3), weekdays))
        return std::nullopt;
    const int month = nameIndex(t.mid(8, 3), months);
    const auto day = digits(t, 5, 2);
    const auto year = digits(t, 12, 4);
    const auto hour = digits(t, 17, 2);
    const auto minute = digits(t, 20, 2);
    const auto second = digits(t, 23, 2);
    if (!month || !day || !year || !hour || !minute || !second)
        return std::nullopt;
    if (!QDate::isValid(*year, month, *day) || !QTime::isValid(*hour, *minute, *second))
        return std::nullopt;
    return QDateTime(QDate(*year, month, *day), QTime(*hour, *minute, *second), QTimeZone::utc());
}

} // namespace kivo
