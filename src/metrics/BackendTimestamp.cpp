/*
 * Reads timestamp text into an instant and formats it for display, with a fallback at each step so
 * that when() returns a text even for missing or unreadable input.
 */
#include "metrics/BackendTimestamp.h"

#include "kit/Formatters.h"
#include "kit/InternetDate.h"
#include "kit/LocalizedText.h"
#include "metrics/ReportWindow.h"

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace kivo::BackendTimestamp {

std::optional<QDateTime> parseDate(const QString &text)
{
    // Zone::optional is what admits text that names no zone.
    return InternetDate::read(text, InternetDate::Zone::optional);
}

QString when(const std::optional<QString> &text, const std::optional<QString> &zoneID)
{
    const auto date = text ? parseDate(*text) : std::nullopt;
    if (!date)
        return localizedText(u"date not recorded"_s);
    std::optional<QTimeZone> zone;
    if (zoneID)
        zone = ReportWindow::timeZone(*zoneID);
    const QByteArray zoneName = zone ? zone->id() : QTimeZone::systemTimeZoneId();
    // An instant of 11:36 UTC in Asia/Kolkata reads 5:06 pm. If the pattern can't be applied, the
    // ISO form is shown instead.
    return Formatters::pattern(*date, u"d MMM, h:mm a"_s, zoneName, "en_IN", std::pair{u"am"_s, u"pm"_s})
        .value_or(date->toString(Qt::ISODate));
}

} // namespace kivo::BackendTimestamp
