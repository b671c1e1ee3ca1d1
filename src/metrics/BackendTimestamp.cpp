#include "metrics/BackendTimestamp.h"

#include "kit/ICUText.h"
#include "kit/InternetDate.h"
#include "kit/LocalizedText.h"
#include "metrics/ReportWindow.h"

#include <QTimeZone>

#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace kivo::BackendTimestamp {

std::optional<QDateTime> parseDate(const QString &text)
{
    return InternetDate::read(text, InternetDate::Zone::optional);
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
