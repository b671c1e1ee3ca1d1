#include "metrics/BackendTimestamp.h"

#include "kit/LocalizedText.h"
#include "metrics/ReportWindow.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace kivo::BackendTimestamp {

namespace {

// Date and time with "T", then an optional fraction, then an optional zone; which parts
// a reading needs is checked by the caller. [0-9], as \d also takes other scripts' digits;
// \z, as $ also takes a final line end.
const QRegularExpression &shape()
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})"
        "(?:\\.([0-9]+))?(Z|[+-][0-9]{2}:[0-9]{2})?\\z"));
    return pattern;
}

int number(const QRegularExpressionMatch &match, int group)
{
    return match.capturedView(group).toInt();
}

std::optional<QDateTime> read(const QString &text, bool withFraction, bool withZone)
{
    const auto match = shape().match(text);
    if (!match.hasMatch() || match.hasCaptured(7) != withFraction || match.hasCaptured(8) != withZone)
        return std::nullopt;
    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    int milliseconds = 0;
    if (withFraction)
        milliseconds = match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(match, 4), number(match, 5), number(match, 6), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (withZone && match.capturedView(8) != u"Z") {
        const QStringView zone = match.capturedView(8);
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (zone.front() == u'-' ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

icu::UnicodeString toICU(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

QString fromICU(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

std::optional<QDateTime> parseDate(const QString &text)
{
    for (const auto &[fraction, zone] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
        if (auto date = read(text, fraction, zone))
            return date;
    }
    return std::nullopt;
}

QString when(const std::optional<QString> &text, const std::optional<QString> &zoneID)
{
    const auto date = text ? parseDate(*text) : std::nullopt;
    if (!date)
        return localizedText(QStringLiteral("date not recorded"));
    std::optional<QTimeZone> zone;
    if (zoneID)
        zone = ReportWindow::timeZone(*zoneID);
    const QByteArray zoneName = zone ? zone->id() : QTimeZone::systemTimeZoneId();

    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString(u"d MMM, h:mm a"), icu::Locale("en_IN"), status);
    if (U_FAILURE(status))
        return date->toString(Qt::ISODate);
    icu::DateFormatSymbols symbols(*formatter.getDateFormatSymbols());
    const icu::UnicodeString halves[2] = {icu::UnicodeString(u"am"), icu::UnicodeString(u"pm")};
    symbols.setAmPmStrings(halves, 2);
    formatter.setDateFormatSymbols(symbols);
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(toICU(QString::fromUtf8(zoneName))));
    icu::UnicodeString result;
    formatter.format(UDate(date->toMSecsSinceEpoch()), result);
    return fromICU(result);
}

} // namespace kivo::BackendTimestamp
