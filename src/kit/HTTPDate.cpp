/*
 * Parses the 29-character HTTP date by position rather than through a locale's date format.
 * `parse` checks the length and separators first, then reads names and digits at their offsets,
 * and last checks the calendar and clock ranges. A failure at any step gives nothing.
 */
#include "kit/HTTPDate.h"

#include <QTimeZone>

#include <array>

namespace kivo::HTTPDate {

namespace {

// Reads exactly `count` ASCII digits at `at`.
std::optional<int> digits(QStringView text, qsizetype at, qsizetype count)
{
    // The caller ensures that `at + count` lies within the text, as the loop does not check it.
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

std::optional<QDateTime> parse(const std::optional<QString> &text)
{
    static constexpr std::array<const char *, 7> weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr std::array<const char *, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!text)
        return std::nullopt;
    // "EEE, dd MMM yyyy HH:mm:ss GMT": every position is fixed.
    const QStringView t(*text);
    // The length test comes first because it keeps the indexing after it in range.
    if (t.size() != 29 || t.mid(3, 2) != u", " || t[7] != u' ' || t[11] != u' ' || t[16] != u' ' || t[19] != u':'
        || t[22] != u':' || t.mid(25) != u" GMT")
        return std::nullopt;
    // The weekday only has to be a known name; it is not compared with the date.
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
    // Refuses values such as 31 Feb or second 60, which the digit checks let through.
    if (!QDate::isValid(*year, month, *day) || !QTime::isValid(*hour, *minute, *second))
        return std::nullopt;
    return QDateTime(QDate(*year, month, *day), QTime(*hour, *minute, *second), QTimeZone::utc());
}

} // namespace kivo::HTTPDate
