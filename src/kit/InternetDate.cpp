/*
 * Matches the whole text against one expression, then checks the ranges it leaves open, such as
 * month 13 or hour 24, and moves the result to UTC.
 */
#include "kit/InternetDate.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace kivo::InternetDate {

std::optional<QDateTime> read(const QString &text, Zone zone)
{
    // [0-9], as \d also takes other scripts' digits; \z, as $ also takes a final line end.
    static const QRegularExpression shape(u"\\A([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})"
                                          "(?:\\.([0-9]+))?(Z|[+-][0-9]{2}:[0-9]{2})?\\z"_s);
    const auto match = shape.match(text);
    if (!match.hasMatch() || (zone == Zone::required && !match.hasCaptured(8)))
        return std::nullopt;
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    int milliseconds = 0;
    // Pads or cuts the fraction to three digits without rounding: ".5" becomes 500 and ".123987"
    // becomes 123.
    if (match.hasCaptured(7))
        milliseconds = match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    const QStringView offset = match.capturedView(8);
    if (!offset.isEmpty() && offset != u"Z") {
        const int hours = offset.mid(1, 2).toInt();
        const int minutes = offset.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (offset.front() == u'-' ? -1 : 1);
    }
    // Local time is UTC plus the offset, so the offset is taken off: 11:36 at +05:30 is 19800
    // seconds ahead and gives 06:06 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace kivo::InternetDate
